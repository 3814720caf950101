#include "access/transfer_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

#include "access/ftp_host.h"
#include "access/ftp_reply.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"

namespace {

const char* const kTable = "TIFtpDfue";

// The listing line's size and date words: what tells one version of a package from the next.
QString ListingId(const QString& statText) {
  const qsizetype lf = statText.indexOf('\n');
  const QString rest = lf < 0 ? statText : statText.mid(lf + 1);
  const QString line = rest.section('\n', 0, 0);
  const QStringList words = line.split(QRegularExpression(QStringLiteral("[ \\t\\r]+")), Qt::SkipEmptyParts);
  if (words.size() < 8) return {};
  return words.mid(4, 4).join(' ');
}

QString ReadSmallFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.read(1024)).trimmed();
}

}  // namespace

TransferOptions TransferOptionsFromSettings() {
  const Settings& s = Config();
  TransferOptions o;
  o.connectionKind = s.Devicenr;
  o.automatic = s.FtpAutomatisch;
  o.closeConnection = s.CloseConnection;
  o.passive = s.FtpPassiveMode;
  o.proxy = s.Proxy;
  o.ftpName = s.FtpName;
  o.ftpPassword = s.FtpPw;
  o.dialNumber = s.Dfue;
  o.paketname = s.Paketname;
  o.partLetter = s.EastWest;
  o.dataDir = App().DataDir;
  o.edition = App().Edition;
  o.host = FtpServerHost();
  return o;
}

QString FtpErrorMessage(int code, const QString& text) {
  switch (code) {
    case 421: return QStringLiteral("Service not available");
    case 425: return GetUserString(kTable, "STR24");
    case 426: return QStringLiteral("Connection closed, transfer aborted");
    case 450:
    case 505:
    case 550: return GetUserString(kTable, "STR16");
    case 522: return GetUserString(kTable, "STR12");
    case 530: return GetUserString(kTable, "STR25");
    default: break;
  }
  const QString t = text.simplified();
  if (t.isEmpty() && code <= 0) return QStringLiteral("Unknown FTP Error");
  return "FTP Problem: " + t + " Errorcode: " + QString::number(code);
}

TransferSession::TransferSession(const QStringList& requestList, const QString& packageFileName,
                                 TransferOptions options, QObject* parent)
    : QObject(parent), requestList_(requestList), packageFileName_(packageFileName), options_(std::move(options)) {
  closeTimer_.setSingleShot(true);
  closeTimer_.setInterval(options_.closeDelayMs);
  connect(&closeTimer_, &QTimer::timeout, this, &TransferSession::CloseTimerFired);
  client_.SetStallSeconds(options_.stallSeconds);
  connect(&client_, &FtpClient::connected, this, [this] { SetStatus(Str("STR13")); });
  connect(&client_, &FtpClient::loggedIn, this, &TransferSession::OnLoggedIn);
  connect(&client_, &FtpClient::loggedOut, this, [this] { OnClosedOrLoggedOut(Str("STR5")); });
  connect(&client_, &FtpClient::connectionClosed, this, [this] { OnClosedOrLoggedOut(Str("STR32")); });
  connect(&client_, &FtpClient::information, this, &TransferSession::OnInformation);
  connect(&client_, &FtpClient::progress, this, &TransferSession::OnProgress);
  connect(&client_, &FtpClient::transferComplete, this, &TransferSession::OnTransferComplete);
  connect(&client_, &FtpClient::error, this, &TransferSession::OnError);
  connect(&client_, &FtpClient::timedOut, this, &TransferSession::OnTimedOut);
}

TransferSession::~TransferSession() = default;

QString TransferSession::Str(const QString& key) const { return GetUserString(kTable, key); }

void TransferSession::SetStatus(const QString& text) {
  status = text;
  Q_EMIT changed();
}

void TransferSession::StartCloseTimer() {
  if (!finishedEmitted) closeTimer_.start();
}

void TransferSession::Activate() {
  FilesLeft = int(requestList_.size());
  TransferResult = 1;
  switch (options_.connectionKind) {
    case 0:
    case 2: StartConnection(false); break;
    default:
      // Dial-up: the line is made by the dial-up connection, which is not available here; nothing
      // starts until the user connects by hand or cancels.
      break;
  }
  Q_EMIT changed();
}

void TransferSession::StartConnection(bool viaDialUp) {
  ClosingStarted = false;
  TransferResult = 1;
  CurrentRemoteName = packageFileName_.toLower();
  if (viaDialUp) {
    label1 = " Connecting to: " + options_.dialNumber;
    SetStatus(Str("STR7"));
    return;
  }
  label1 = QStringLiteral(" Connecting via Internet,LAN or DSL");
  Q_EMIT changed();
  if (options_.connectionKind == 0) {
    const platform::MsgButton answer = ShowTranslatedMessage(Str("STR8"), platform::MsgType::Confirmation,
                                                             platform::mbYes | platform::mbNo);
    if (answer != platform::mbYes) {
      // Not connected: nothing is fetched, and the dialog ends as if it went well, so that the
      // previous package is unpacked again.
      StartCloseTimer();
      return;
    }
  }
  if (options_.automatic) FtpLogin();
  else SetStatus(Str("STR7"));
}

void TransferSession::FtpLogin() {
  TransferResult = 1;
  const QString target = options_.connectionKind == 0   ? QStringLiteral("via browser")
                         : options_.connectionKind == 1 ? options_.dialNumber
                                                        : QStringLiteral("LAN/DSL");
  label1 = Str("STR9") + target;
  SetStatus(Str("STR1"));
  client_.SetPassive(options_.passive);
  // The proxy session is a later addition; until then the server is reached directly.
  if (!client_.Login(ParseFtpHost(options_.host), "sf" + options_.ftpName, options_.ftpPassword)) {
    ShowTranslatedMessage(QStringLiteral("Login failed"), platform::MsgType::Plain, platform::mbOK);
    StartCloseTimer();
  }
}

void TransferSession::AskNextSize() {
  CurrentRemoteName = requestList_.value(FilesLeft - 1).toLower();
  --FilesLeft;
  client_.SendCommand("STAT " + CurrentRemoteName);
}

void TransferSession::OnLoggedIn() {
  SetStatus(Str("STR2"));
  AskNextSize();
}

void TransferSession::OnInformation(int, const QString& text) {
  ExpectedSize = ParseStatSize(text);
  listingId_ = ListingId(text);
  if (ExpectedSize < 10) {
    ShowTranslatedMessage(Str("STR16"), platform::MsgType::Warning, platform::mbCancel);
    if (options_.cancelWhenNotFound) {
      TransferResult = 2;
      status = Str("STR16");
      Cancel();
    }
    return;
  }
  QString part;
  if (options_.partLetter == QLatin1String("w")) part = Str("STR17");
  else if (!options_.partLetter.isEmpty()) part = Str("STR18");
  else part = Str("STR19");
  if (options_.paketname.contains(QLatin1String("pdat")) || options_.edition == TEdition::Solwin ||
      options_.edition == TEdition::Vantis)
    label2 = Str("STR11") + options_.paketname;
  else
    label2 = Str("STR11") + options_.paketname + " ( " + part + " )";
  cancelEnabled = true;
  if (options_.automatic) {
    animation = true;
    FetchFile(CurrentRemoteName);
  } else {
    SetStatus(Str("STR21"));
  }
  Q_EMIT changed();
}

void TransferSession::FetchFile(const QString& remoteName) {
  TransferResult = 1;
  CurrentRemoteName = remoteName.toLower();
  CurrentLocalPath = options_.dataDir + CurrentRemoteName;
  const QString part = PartPath(CurrentLocalPath);
  const QString idPath = part + QStringLiteral(".stat");
  qint64 resumeFrom = 0;
  const QFileInfo partInfo(part);
  if (options_.resume && partInfo.isFile() && partInfo.size() > 0 && ExpectedSize > partInfo.size() &&
      !listingId_.isEmpty() && ReadSmallFile(idPath) == listingId_)
    resumeFrom = partInfo.size();
  if (resumeFrom == 0) {
    // Remember which version of the package this part holds, so that only it is continued.
    QFile id(idPath);
    if (!listingId_.isEmpty() && id.open(QIODevice::WriteOnly | QIODevice::Truncate)) id.write(listingId_.toUtf8());
    else QFile::remove(idPath);
  }
  bytes = startBytes_ = resumeFrom;
  bytesPerSecond = 0;
  secondsLeft = -1;
  transferClock_.start();
  if (!client_.Retrieve(CurrentRemoteName, part, resumeFrom)) {
    TransferResult = 2;
    ShowTranslatedMessage(Str("STR16"), platform::MsgType::Warning, platform::mbOK);
    StartCloseTimer();
  }
  Q_EMIT changed();
}

void TransferSession::OnProgress(qint64 got) {
  bytes = got;
  if (ExpectedSize > 0) meter = int(std::lround(double(got) * 100.0 / double(ExpectedSize)));
  const double seconds = transferClock_.elapsed() / 1000.0;
  if (seconds > 0.2) {
    bytesPerSecond = double(got - startBytes_) / seconds;
    secondsLeft = bytesPerSecond > 0 && ExpectedSize >= got ? double(ExpectedSize - got) / bytesPerSecond : -1;
  }
  Q_EMIT changed();
}

bool TransferSession::FinishFile(qint64 got, QString* problem) {
  const QString part = PartPath(CurrentLocalPath);
  if (ExpectedSize > 0 && got != ExpectedSize) {
    *problem = Str("STR12");
    // A part longer than the file cannot be continued.
    if (got > ExpectedSize) QFile::remove(part);
    return false;
  }
  // rename() replaces the previous package in one step.
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(CurrentLocalPath).constData()) != 0) {
    *problem = Str("STR12");
    return false;
  }
  QFile::remove(part + QStringLiteral(".stat"));
  return true;
}

void TransferSession::OnTransferComplete(qint64 got) {
  OnProgress(got);
  animation = false;
  QString problem;
  if (!FinishFile(got, &problem)) {
    OnError(-1, problem, false);
    return;
  }
  SetStatus(Str("STR4"));
  if (FilesLeft < 1) {
    if (options_.automatic) client_.Logout();
    else SetStatus(Str("STR30"));
  } else {
    AskNextSize();
  }
}

void TransferSession::OnError(int code, const QString& text, bool lost) {
  // code -1: a failure found here (the message is given), not a reply of the server.
  const QString message = code == -1 ? text : FtpErrorMessage(code, text);
  animation = false;
  SetStatus(message);
  TransferResult = 2;
  ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  if (!lost && client_.Connected()) {
    if (client_.TransferRunning()) {
      client_.Abort();
      StartCloseTimer();
    } else {
      client_.Logout();
    }
  } else if (!ClosingStarted) {
    StartCloseTimer();
  }
}

void TransferSession::OnTimedOut() {
  const QString message = QStringLiteral("Server does not respond, transfer timeout!");
  animation = false;
  SetStatus(message);
  TransferResult = 2;
  ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  if (client_.Connected()) client_.Logout();
  else if (!ClosingStarted) StartCloseTimer();
}

void TransferSession::OnClosedOrLoggedOut(const QString& statusText) {
  animation = false;
  SetStatus(statusText);
  if (!ClosingStarted) StartCloseTimer();
}

void TransferSession::Cancel() {
  TransferResult = 2;
  const bool running = client_.Abort();
  if (client_.Connected() && !running) client_.Logout();
  if (!ClosingStarted) StartCloseTimer();
}

void TransferSession::Logout() { client_.Logout(); }

void TransferSession::CloseTimerFired() {
  closeTimer_.stop();
  // Hanging up a dial-up line belongs to the dial-up connection; here only the flag is kept.
  if (options_.closeConnection) ClosingStarted = true;
  if (finishedEmitted) return;
  finishedEmitted = true;
  Q_EMIT finished(TransferResult);
}
