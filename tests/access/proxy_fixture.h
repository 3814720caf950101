#pragma once
// The test FTP proxy of tests/fixtures/ftp_proxy.py on a free loopback port: one login form, the
// proxy's user and password, TLS with a certificate it makes (or none), and the command lines it
// received (the proxy password written as <Q>, the FTP password as <P>).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include "access/ftp_fixture.h"
#include "access/transfer_session.h"
#include "support/test_env.h"

class FtpProxy {
 public:
  static constexpr const char* kUser = "skipper";

  FtpProxy(int form, const QString& ftpPassword, bool tls, const QString& remoteUser = "sfdemo") {
    password_ = "q" + QString::number(QRandomGenerator::global()->generate64(), 36);
    dir_.write("secrets", (password_ + "\n" + ftpPassword + "\n").toUtf8());
    QStringList args{QStringLiteral(OSMARA_SOURCE_DIR "/tests/fixtures/ftp_proxy.py"), "--form", QString::number(form),
                     "--proxy-user", kUser, "--secrets", dir_.file("secrets"), "--remote-user", remoteUser,
                     "--log", dir_.file("proxy.log")};
    if (tls) args << "--tls" << dir_.path();
    process_.setProgram("/usr/bin/python3");
    process_.setArguments(args);
    process_.start();
    if (!process_.waitForStarted(10000)) return;
    QByteArray line;
    while (!line.contains('\n') && process_.waitForReadyRead(20000)) line += process_.readAllStandardOutput();
    if (line.startsWith("PORT ")) port_ = line.mid(5).trimmed().toInt();
    else ADD_FAILURE() << line.toStdString() << process_.readAllStandardError().toStdString();
  }
  ~FtpProxy() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(5000);
  }
  int port() const { return port_; }
  const QString& password() const { return password_; }
  // The certificate a TLS proxy made (PEM).
  QString certificate() const { return dir_.file("proxy.pem"); }
  QStringList commands() const {
    QFile f(dir_.file("proxy.log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  // The login lines among them (USER, PASS, SITE, OPEN), in order.
  QStringList loginLines() const {
    QStringList out;
    for (const QString& c : commands())
      for (const char* verb : {"USER", "PASS", "SITE", "OPEN"})
        if (c.startsWith(QLatin1String(verb))) out << c;
    return out;
  }

 private:
  TempDir dir_;
  QProcess process_;
  QString password_;
  int port_ = 0;
};

// A fetch of the automatic mode from `ftp` through `proxy` in login form `form` into `dataDir`,
// trusting the proxy's certificate.
inline TransferOptions ProxyTransferOptions(const FaultFtpServer& ftp, const FtpProxy& proxy, int form,
                                            const QString& dataDir) {
  TransferOptions o;
  o.connectionKind = 2;
  o.automatic = true;
  o.proxy = true;
  o.ftpName = FaultFtpServer::kFtpName;
  o.ftpPassword = ftp.password();
  o.dataDir = dataDir;
  o.host = ftp.host();
  o.stallSeconds = 10;
  o.closeDelayMs = 20;
  o.proxyOptions.address = "127.0.0.1";
  o.proxyOptions.port = proxy.port();
  o.proxyOptions.user = FtpProxy::kUser;
  o.proxyOptions.password = proxy.password();
  o.proxyOptions.protocol = form;
  o.proxyOptions.tlsCertificate = proxy.certificate();
  return o;
}
