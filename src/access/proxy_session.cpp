#include "access/proxy_session.h"

#include <QFile>
#include <QFileInfo>

#include "access/cabinet.h"
#include "access/ftp_host.h"
#include "access/proxy_reply.h"
#include "access/transfer_session.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"

namespace {

const char* const kTable = "TIFtpDfue";
constexpr int kMissingLoginHelp = 4451;

}  // namespace

ProxyOptions ProxyOptionsFromSettings() {
  const Settings& s = Config();
  ProxyOptions o;
  o.address = s.Address;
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
  return QFile::remove(log);
}

ProxySession::ProxySession(TransferSession& transfer, ProxyOptions options)
    : t_(transfer), options_(std::move(options)) {
  timer1_.setInterval(10);
  connect(&timer1_, &QTimer::timeout, this, &ProxySession::Poll);
  connect(&ftp_, &ProxyFtp::encryptionKnown, this, &ProxySession::encryptionKnown);
  ftp_.SetTimeoutSeconds(options_.timeoutSeconds);
}

void ProxySession::Changed() { Q_EMIT t_.changed(); }

void ProxySession::Release() {
  timer1_.stop();
  ftp_.Close();
  running_ = false;
}

void ProxySession::Start() {
  const QString str34 = GetUserString(kTable, "STR34");
  if (options_.protocol < 1 || options_.protocol > 6) {
    // No login form chosen: none is guessed, the user is sent to the settings.
    const QString text = GetUserString(kTable, "STR46");
    t_.status = text;
    t_.TransferResult = 2;
    ShowTranslatedMessage(text, platform::MsgType::Warning, platform::mbOK, kMissingLoginHelp);
    Release();
    t_.StartCloseTimer();
    return;
  }
  if (options_.protocol > 1 && (options_.user.isEmpty() || options_.password.isEmpty())) {
    t_.status = str34;
    t_.TransferResult = 2;
    ShowTranslatedMessage(str34, platform::MsgType::Warning, platform::mbOK, kMissingLoginHelp);
    Release();
    t_.StartCloseTimer();
    return;
  }
  lastBytes_ = -1;
  running_ = true;
  if (!options_.logPath.isEmpty()) ftp_.SetLogFile(options_.logPath);
  ftp_.SetTlsRequired(options_.tlsOnly);
  ftp_.SetCertificateFile(options_.tlsCertificate);
  const TransferOptions& o = t_.Options();
  ftp_.SetPassive(o.passive);
  t_.label2 = QStringLiteral("Connecting to Ftp Server ...");
  t_.status = QStringLiteral("Connecting to FTP Server ...");
  t_.label2 = "Connecting to proxy " + options_.address + " ...";
  t_.label1 += QStringLiteral(" via Proxy");
  t_.status = t_.label2;
  Changed();

  ProxyLogin login;
  ProxyLoginInput in;
  in.form = options_.protocol;
  in.ftpName = o.ftpName;
  in.ftpPassword = o.ftpPassword;
  in.host = o.host;
  in.proxyUser = options_.user;
  in.proxyPassword = options_.password;
  ProxyLoginFor(in, &login);
  ftp_.Connect(options_.address, options_.port, login.connectUser, login.connectPassword, [this, login](int r) {
    if (r < 0) return Fail(r);
    ftp_.Command("USER " + login.user, [this, login](int r) {
      if (r < 0) return Fail(r);
      ftp_.Command("PASS " + login.password, [this](int r) {
        if (r < 0) return Fail(r);
        // Logged in: the server's directory (only a failure counts), binary transfers.
        ftp_.Command(QStringLiteral("PWD"), [this](int r) {
          if (r < 0) return Fail(r);
          t_.label2 = QStringLiteral("Connected");
          // The status line follows the steps, as on the direct way ("Logged in").
          t_.status = GetUserString(kTable, "STR2");
          Changed();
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
  t_.CurrentRemoteName = t_.packageFileName_.toLower();
  ftp_.Size(t_.CurrentRemoteName, [this](qint64 size, int r) {
    if (r < 0) return Fail(r);
    t_.ExpectedSize = size;
    t_.CurrentLocalPath = t_.Options().dataDir + t_.CurrentRemoteName;
    t_.label2 = "Downloading " + t_.CurrentRemoteName;
    t_.status = GetUserString(kTable, "STR11") + t_.CurrentRemoteName;
    // A part left by the other path is not continued here: its note of the version goes.
    const QString part = TransferSession::PartPath(t_.CurrentLocalPath);
    QFile::remove(part + QStringLiteral(".stat"));
    const int started = ftp_.GetFile(t_.CurrentRemoteName, part);
    if (started < 0) return Fail(started);
    t_.meter = 0;
    t_.bytes = t_.startBytes_ = 0;
    t_.transferClock_.start();
    t_.animation = true;
    t_.cancelEnabled = true;
    Changed();
    timer1_.start();
  });
}

void ProxySession::Poll() {
  int r = 1;
  for (int i = 0; i < 25 && r > 0; ++i) r = ftp_.Driver();
  if (r < 0) {
    timer1_.stop();
    Fail(r);
    return;
  }
  const qint64 got = ftp_.BytesReceived();
  if (got != lastBytes_) {
    lastBytes_ = got;
    // The bytes, the rate and the time left as on the direct way; the meter in whole percent.
    t_.OnProgress(got);
    if (t_.ExpectedSize > 0) t_.meter = int(got * 100 / t_.ExpectedSize);
    Changed();
  }
  if (r > 0) return;
  timer1_.stop();
  t_.animation = false;
  QString problem;
  if (!t_.FinishFile(got, &problem)) {
    Release();
    t_.status = problem;
    t_.TransferResult = 2;
    ShowTranslatedMessage(problem, platform::MsgType::Warning, platform::mbOK);
    t_.StartCloseTimer();
    Changed();
    return;
  }
  t_.label2 = QStringLiteral("File transfer complete.");
  Changed();
  Release();
  t_.label2 = QStringLiteral("connection closed");
  t_.status = GetUserString(kTable, "STR4");
  Changed();
  t_.StartCloseTimer();
}

void ProxySession::Fail(int code) {
  const QString text = ftp_.ErrorText().left(120);
  const QString message = code == ProxyFtp::ErrNoTls ? GetUserString(kTable, "STR45") : ProxyErrorMessage(text);
  Release();
  t_.animation = false;
  t_.status = message;
  // The package did not come: the download dialog must not unpack as if it had.
  t_.TransferResult = 2;
  Changed();
  ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  t_.StartCloseTimer();
}

void ProxySession::Cancel() { Release(); }
