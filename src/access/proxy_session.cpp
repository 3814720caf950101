#include "access/proxy_session.h"

#include <QFile>
#include <QFileInfo>

#include "access/cabinet.h"
#include "access/proxy_reply.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"

namespace {

const char* const kTable = "TIFtpDfue";
constexpr int kMissingLoginHelp = 4451;

}  // namespace

ProxyOptions ProxyOptionsFromSettings() {
  const Settings& s = Config();
  ProxyOptions o;
  o.address = s.Address;
  // A port of zero or less falls back to 21.
  o.port = s.Port > 0 ? s.Port : 21;
  o.user = s.User;
  o.password = s.Pass;
  o.protocol = s.Protocol;
  if (s.ProxyLogfile) o.logPath = App().ProgramDir + QStringLiteral("ProxyFtp.log");
  o.tlsOnly = s.FtpTlsOnly;
  o.tlsCertificate = s.FtpTlsCertificate;
  return o;
}

QString ProxyErrorMessage(const QString& errorText) {
  // The code is searched for in the text itself. A code without a case here falls through to the
  // raw text, and an empty text gives a fixed message.
  switch (ProxyReplyCode(errorText)) {
    case 421: return QStringLiteral("Proxy Service not available");
    case 425: return GetUserString(kTable, "STR35");
    case 426: return QStringLiteral("Peoxy Connection closed, transfer aborted");
    case 450:
    case 505:
    case 550: return GetUserString(kTable, "STR16");
    case 522: return GetUserString(kTable, "STR12");
    case 530: return GetUserString(kTable, "STR36");
    default: break;
  }
  const QString text = errorText.simplified();
  if (text.isEmpty()) return QStringLiteral("Unknown Proxy FTP Error");
  return "Proxy FTP Problem: " + text;
}

bool PackProxyLog(const QString& programDir) {
  const QString log = programDir + QStringLiteral("ProxyFtp.log");
  if (!QFileInfo(log).isFile()) return false;
  if (!WriteCabinetOfOneFile(QFile::encodeName(log).toStdString(), "ProxyFtp.log",
                             QFile::encodeName(programDir + QStringLiteral("Proxylog.log")).toStdString()))
    return false;
  // Returns false also when the cabinet was written but the log could not be removed.
  return QFile::remove(log);
}

ProxySession::ProxySession(ProxyOptions options) : options_(std::move(options)) {
  timer1_.setInterval(10);
  connect(&timer1_, &QTimer::timeout, this, &ProxySession::Poll);
  connect(&ftp_, &ProxyFtp::encryptionKnown, this, &ProxySession::encryptionKnown);
  ftp_.SetTimeoutSeconds(options_.timeoutSeconds);
}

void ProxySession::Release() {
  timer1_.stop();
  ftp_.Close();
  running_ = false;
}

void ProxySession::Start(const ProxyFetch& fetch) {
  fetch_ = fetch;
  if (options_.protocol < 1 || options_.protocol > 6) {
    // No login form chosen: none is guessed, the user is sent to the settings.
    Release();
    Q_EMIT failed(GetUserString(kTable, "STR46"), kMissingLoginHelp);
    return;
  }
  if (options_.protocol > 1 && (options_.user.isEmpty() || options_.password.isEmpty())) {
    Release();
    Q_EMIT failed(GetUserString(kTable, "STR34"), kMissingLoginHelp);
    return;
  }
  // Set to -1 so the first poll always emits progress, even at zero bytes.
  lastBytes_ = -1;
  running_ = true;
  if (!options_.logPath.isEmpty()) ftp_.SetLogFile(options_.logPath);
  ftp_.SetTlsRequired(options_.tlsOnly);
  ftp_.SetCertificateFile(options_.tlsCertificate);
  ftp_.SetPassive(fetch.passive);
  Q_EMIT connecting("Connecting to proxy " + options_.address + " ...");

  ProxyLogin login;
  ProxyLoginInput in;
  in.form = options_.protocol;
  in.ftpName = fetch.ftpName;
  in.ftpPassword = fetch.ftpPassword;
  in.host = fetch.host;
  in.proxyUser = options_.user;
  in.proxyPassword = options_.password;
  // The result is ignored because the range check above already rules out the only failing case.
  ProxyLoginFor(in, &login);
  // Each step captures login by value, because the callbacks run after Start has returned. A
  // negative result at any step goes to Fail, which closes the connection.
  ftp_.Connect(options_.address, options_.port, login.connectUser, login.connectPassword, [this, login](int r) {
    if (r < 0) return Fail(r);
    ftp_.Command("USER " + login.user, [this, login](int r) {
      if (r < 0) return Fail(r);
      ftp_.Command("PASS " + login.password, [this](int r) {
        if (r < 0) return Fail(r);
        // Logged in: the server's directory (only a failure counts), binary transfers.
        ftp_.Command(QStringLiteral("PWD"), [this](int r) {
          if (r < 0) return Fail(r);
          Q_EMIT loggedIn();
          ftp_.Command(QStringLiteral("TYPE I"), [this](int r) {
            if (r < 0) return Fail(r);
            FetchFile();
          });
        });
      });
    });
  });
}

void ProxySession::FetchFile() {
  // The size is only reported, as -1 when unknown; the fetch starts either way.
  ftp_.Size(fetch_.remoteName, [this](qint64 size, int r) {
    if (r < 0) return Fail(r);
    const int started = ftp_.GetFile(fetch_.remoteName, fetch_.partPath);
    if (started < 0) return Fail(started);
    Q_EMIT fetchStarted(size);
    timer1_.start();
  });
}

void ProxySession::Poll() {
  int r = 1;
  // Up to 25 Driver calls per tick, stopping at the first 0 or error, so a fast transfer is not
  // held to one step per 10 ms. r starts at 1 so that Driver runs at least once.
  for (int i = 0; i < 25 && r > 0; ++i) r = ftp_.Driver();
  if (r < 0) {
    timer1_.stop();
    Fail(r);
    return;
  }
  const qint64 got = ftp_.BytesReceived();
  if (got != lastBytes_) {
    lastBytes_ = got;
    Q_EMIT progress(got);
  }
  // At 0 the server has confirmed the end; progress has already gone out with the final count
  // before fetched().
  if (r > 0) return;
  Release();
  Q_EMIT fetched(got);
}

void ProxySession::Fail(int code) {
  // The text is cut to 120 characters before its code is searched for, so a code beyond that point
  // is not found. ErrNoTls gets its own message whatever the text says.
  const QString text = ftp_.ErrorText().left(120);
  const QString message = code == ProxyFtp::ErrNoTls ? GetUserString(kTable, "STR45") : ProxyErrorMessage(text);
  Release();
  Q_EMIT failed(message, 0);
}

void ProxySession::Cancel() { Release(); }
