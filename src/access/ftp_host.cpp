/*
 * Turns the host text into the base URL for FtpClient::Login. FtpServerHost picks the
 * OSMARA_FTP_HOST override or the default host, ParseFtpHost splits that text into host and port,
 * and FtpBaseUrl rebuilds a URL from the result.
 */
#include "access/ftp_host.h"

#include <QRegularExpression>
#include <QtGlobal>

QString DefaultFtpServerHost() { return QStringLiteral("ftp.marvek.de"); }

QString FtpServerHost() {
  const QString env = qEnvironmentVariable("OSMARA_FTP_HOST").trimmed();
  return env.isEmpty() ? DefaultFtpServerHost() : env;
}

FtpEndpoint ParseFtpHost(const QString& input) {
  FtpEndpoint out;
  const QString text = input.trimmed();
  QString host;
  QString portText;
  bool hasPort = false;
  // A bracketed host: "[::1]:2121" gives host "::1" and port text "2121".
  if (text.startsWith('[')) {
    const qsizetype close = text.indexOf(']');
    if (close < 0) return out;
    host = text.mid(1, close - 1);
    const QString rest = text.mid(close + 1);
    if (!rest.isEmpty()) {
      if (!rest.startsWith(':')) return out;
      hasPort = true;
      portText = rest.mid(1);
    }
  } else {
    const qsizetype colon = text.indexOf(':');
    if (colon >= 0 && text.indexOf(':', colon + 1) >= 0) {
      // With two or more colons and no brackets, the port stays 21.
      host = text;  // a bare IPv6 address: no port can be told apart
    } else if (colon >= 0) {
      host = text.left(colon);
      hasPort = true;
      portText = text.mid(colon + 1);
    } else {
      host = text;
    }
  }
  if (host.isEmpty() || host.contains(QRegularExpression(QStringLiteral("[\\s/@]")))) return out;
  if (hasPort) {
    bool ok = false;
    const int port = portText.toInt(&ok);
    // toInt accepts a leading "+", so "host:+21" is refused here; "host:0" fails the range check.
    if (!ok || port < 1 || port > 65535 || portText.startsWith('+')) return out;
    out.port = port;
  }
  out.host = host;
  out.valid = true;
  return out;
}

QString FtpBaseUrl(const FtpEndpoint& e) {
  if (!e.valid) return {};
  const QString host = e.host.contains(':') ? "[" + e.host + "]" : e.host;
  return QStringLiteral("ftp://%1:%2/").arg(host).arg(e.port);
}
