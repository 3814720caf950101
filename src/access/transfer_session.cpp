/*
 * Runs one download request as a chain of steps driven by signals from the FTP client, the proxy
 * session and the dial-up object. Activate picks the way to connect. A login leads to a STAT size
 * query for each requested file, then an MDTM query that fixes the file's version, then a retrieve
 * into the part file, which FinishFile renames into place. Each step fills the public display
 * fields and emits changed() for the window. Every ending, good or bad, goes through
 * StartCloseTimer, whose single shot emits finished(TransferResult) once. query_ and loginPending_
 * record which reply is awaited, so OnInformation and OnError know what a message answers.
 */
#include "access/transfer_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <cmath>
#include <cstdio>

#include "access/ftp_host.h"
#include "access/ftp_reply.h"
#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"

namespace {

// The table every user text of this file is looked up in, through Str() and the free message
// functions.
const char* const kTable = "TIFtpDfue";

// Reads at most the first 1024 bytes as UTF-8, trimmed; a file that cannot be opened gives an
// empty string, which FetchFile never counts as a match because it requires a non-empty version_
// first.
QString ReadSmallFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.read(1024)).trimmed();
}

}  // namespace

// Copies the settings in force into one option set, so the session does not depend on later
// changes to most settings; within this file only EntryselectChange and ActivateEntryChoice write
// back to Config().
TransferOptions TransferOptionsFromSettings() {
  const Settings& s = Config();
  TransferOptions o;
  o.connectionKind = s.Devicenr;
  o.automatic = s.FtpAutomatisch;
  o.closeConnection = s.CloseConnection;
  o.passive = s.FtpPassiveMode;
  o.proxy = s.Proxy;
  o.tlsOnly = s.FtpTlsOnly;
  // A relative path is taken from the program directory, where the settings file lives.
  if (!s.FtpTlsCertificate.trimmed().isEmpty())
    o.tlsCertificate = QDir(App().ProgramDir).absoluteFilePath(s.FtpTlsCertificate.trimmed());
  o.ftpName = s.FtpName;
  o.ftpPassword = s.FtpPw;
  o.dialNumber = s.Dfue;
  o.dialEntry = s.DfueEintrag;
  o.groupName = s.GruppenName;
  o.groupPassword = s.GruppenPw;
  o.paketname = s.Paketname;
  o.partLetter = s.EastWest;
  o.dataDir = App().DataDir;
  o.edition = App().Edition;
  o.host = FtpServerHost();
  o.proxyOptions = ProxyOptionsFromSettings();
  // One reading of the TLS settings for both ways.
  o.proxyOptions.tlsOnly = o.tlsOnly;
  o.proxyOptions.tlsCertificate = o.tlsCertificate;
  return o;
}

// Reply codes with a fixed text return it; any other code keeps the server's reply, whitespace
// collapsed, with the code appended, e.g. 451 with " Local  error " gives "FTP Problem: Local
// error Errorcode: 451".
QString FtpErrorMessage(int code, const QString& text) {
  switch (code) {
    case 421: return QStringLiteral("Service not available");
    case 425: return GetUserString(kTable, "STR24");
    case 426: return TransferCutText();
    case 450:
    case 505:
    case 550: return GetUserString(kTable, "STR16");
    case 522: return GetUserString(kTable, "STR12");
    case 530: return GetUserString(kTable, "STR25");
    default: break;
  }
  const QString t = text.simplified();
  // Only an empty text with no positive code counts as unknown; -1 with text "x" still gives "FTP
  // Problem: x Errorcode: -1".
  if (t.isEmpty() && code <= 0) return QStringLiteral("Unknown FTP Error");
  return "FTP Problem: " + t + " Errorcode: " + QString::number(code);
}

// CertificateFile appends the pinned file's path, Certificate and Handshake the detail in
// parentheses; Handshake shares the closing general text.
QString FtpTlsMessage(FtpTlsFailure failure, const QString& detail, const QString& certificateFile) {
  switch (failure) {
    case FtpTlsFailure::NotOffered: return GetUserString(kTable, "STR60");
    case FtpTlsFailure::Certificate: return GetUserString(kTable, "STR61") + " (" + detail + ")";
    case FtpTlsFailure::CertificateFile: return GetUserString(kTable, "STR62") + certificateFile;
    case FtpTlsFailure::Handshake: break;
  }
  return GetUserString(kTable, "STR63") + " (" + detail + ")";
}

QString EncryptionText(bool encrypted) { return GetUserString(kTable, encrypted ? "STR64" : "STR65"); }

// The client's signals are wired once for the session's lifetime; the dial-up object exists only
// for connection kind 1, so every dial-up method checks dialer_ first. The close timer is
// single-shot, so a result stays visible for closeDelayMs before finished().
TransferSession::TransferSession(const QStringList& requestList, const QString& packageFileName,
                                 TransferOptions options, QObject* parent)
    : QObject(parent), requestList_(requestList), packageFileName_(packageFileName), options_(std::move(options)) {
  closeTimer_.setSingleShot(true);
  closeTimer_.setInterval(options_.closeDelayMs);
  connect(&closeTimer_, &QTimer::timeout, this, &TransferSession::CloseTimerFired);
  client_.SetStallSeconds(options_.stallSeconds);
  connect(&client_, &FtpClient::connected, this, [this] { SetStatus(Str("STR13")); });
  connect(&client_, &FtpClient::encryptionKnown, this, [this](bool encrypted) {
    encryptionKnown_ = true;
    encrypted_ = encrypted;
    Q_EMIT encryptionKnown(encrypted);
  });
  // A TLS failure is passed on as code -1, so OnError shows the message as built here and never
  // mistakes it for an MDTM refusal, which needs a positive code.
  connect(&client_, &FtpClient::tlsFailed, this, [this](FtpTlsFailure failure, const QString& detail, bool lost) {
    OnError(-1, FtpTlsMessage(failure, detail, options_.tlsCertificate), lost);
  });
  connect(&client_, &FtpClient::loggedIn, this, &TransferSession::OnLoggedIn);
  connect(&client_, &FtpClient::loggedOut, this, [this] { OnClosedOrLoggedOut(Str("STR5")); });
  connect(&client_, &FtpClient::connectionClosed, this, [this] { OnClosedOrLoggedOut(Str("STR32")); });
  connect(&client_, &FtpClient::information, this, &TransferSession::OnInformation);
  connect(&client_, &FtpClient::progress, this, &TransferSession::OnProgress);
  connect(&client_, &FtpClient::transferComplete, this, &TransferSession::OnTransferComplete);
  connect(&client_, &FtpClient::error, this, &TransferSession::OnError);
  connect(&client_, &FtpClient::timedOut, this, &TransferSession::OnTimedOut);
  connect(&client_, &FtpClient::limitReached, this, &TransferSession::OnLimitReached);
  connect(&client_, &FtpClient::restarted, this, &TransferSession::OnRestarted);
  if (options_.connectionKind == 1) {
    // DialUpFactory() yields a maker that is called once here; the dial-up object it makes is
    // owned by the session.
    dialer_ = platform::DialUpFactory()();
    connect(dialer_.get(), &platform::DialUp::dialStatus, this, &TransferSession::OnDialStatus);
    connect(dialer_.get(), &platform::DialUp::dialError, this, &TransferSession::OnDialError);
    connect(dialer_.get(), &platform::DialUp::connected, this, &TransferSession::OnDialConnected);
    connect(dialer_.get(), &platform::DialUp::disconnected, this, &TransferSession::OnDialDisconnected);
  }
}

TransferSession::~TransferSession() = default;

QString TransferSession::Str(const QString& key) const { return GetUserString(kTable, key); }

void TransferSession::SetStatus(const QString& text) {
  status = text;
  Q_EMIT changed();
}

// Once finished() has been emitted, this does nothing, so the result is given only once; calling
// it while the timer runs starts the delay over.
void TransferSession::StartCloseTimer() {
  if (!finishedEmitted) closeTimer_.start();
}

// Resets the file count and the result, then chooses the way: kinds 0 and 2 connect directly, any
// other kind goes through dial-up. Without a dial-up service nothing starts and only Cancel can
// end the session.
void TransferSession::Activate() {
  FilesLeft = int(requestList_.size());
  TransferResult = 1;
  if (dialer_) dialer_->hangupOnDestroy = options_.closeConnection;
  DialConnected = false;
  switch (options_.connectionKind) {
    case 0:
    case 2: StartConnection(false); break;
    default:
      if (!RasAvailable()) break;  // the user can only cancel
      // A line already up skips dialling and goes straight to OnDialConnected below.
      if (dialer_->ConnectState(QString()) != platform::kStateConnected) {
        StartConnection(true);
        break;
      }
      // A line is up already (one left open by the previous download): it is used as if this
      // dialog had dialled it, and closed afterwards as "Close Connection" says.
      RefreshList1();
      ApplyDialParams();
      OnDialConnected();
      break;
  }
  Q_EMIT changed();
}

void TransferSession::StartConnection(bool viaDialUp) {
  ClosingStarted = false;
  TransferResult = 1;
  // Remote names are lower-cased everywhere here, so the STAT, MDTM and RETR commands and the
  // local path use one spelling.
  CurrentRemoteName = packageFileName_.toLower();
  if (viaDialUp) {
    RefreshList1();
    ReadDialParams();
    label1 = " Connecting to: " + options_.dialNumber;
    if (options_.automatic) DialUp();
    else SetStatus(Str("STR7"));
    Q_EMIT changed();
    return;
  }
  label1 = QStringLiteral(" Connecting via Internet,LAN or DSL");
  Q_EMIT changed();
  // Kind 0 asks the user first, since the connection is not made by this program.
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

bool TransferSession::Busy() const {
  return loginPending_ || query_ != Query::None || client_.TransferRunning() || (proxy_ && proxy_->Running());
}

void TransferSession::FtpLogin() {
  // A login while one is pending, a query or retrieve runs or a session is open is ignored, so a
  // repeated menu click or a dial connect after a manual login starts nothing.
  if (Busy() || client_.Connected()) return;
  TransferResult = 1;
  // Kind 0 shows "via browser", kind 1 the dial number, any other kind "LAN/DSL".
  const QString target = options_.connectionKind == 0   ? QStringLiteral("via browser")
                         : options_.connectionKind == 1 ? options_.dialNumber
                                                        : QStringLiteral("LAN/DSL");
  label1 = Str("STR9") + target;
  SetStatus(Str("STR1"));
  client_.SetPassive(options_.passive);
  // Cleared until the new login reports, so the window never shows the previous session's
  // encryption.
  encryptionKnown_ = encrypted_ = false;
  if (options_.proxy) {
    StartProxy();
    Q_EMIT changed();
    return;
  }
  client_.SetTls(options_.tlsOnly, options_.tlsCertificate);
  // The login name gets the "sf" prefix, e.g. ftpName "abc" logs in as "sfabc"; false means the
  // login could not even start.
  loginPending_ = client_.Login(ParseFtpHost(options_.host), "sf" + options_.ftpName, options_.ftpPassword);
  if (!loginPending_) {
    ShowTranslatedMessage(QStringLiteral("Login failed"), platform::MsgType::Plain, platform::mbOK);
    // A failed start still releases a dial-up line it would otherwise leave up.
    if (options_.connectionKind == 1 && RasAvailable()) HangUpLine();
    StartCloseTimer();
  }
  Q_EMIT changed();
}

// The proxy session is made and wired on the first call only and reused after; each call sets the
// remote name and part path again and starts a new fetch.
void TransferSession::StartProxy() {
  if (!proxy_) {
    ProxyOptions po = options_.proxyOptions;
    // The proxy's timeout follows the stall seconds of the direct way, whatever the proxy options
    // held.
    po.timeoutSeconds = options_.stallSeconds;
    proxy_ = std::make_unique<ProxySession>(po);
    ProxySession* p = proxy_.get();
    connect(p, &ProxySession::connecting, this, [this](const QString& activity) {
      label2 = activity;
      label1 += QStringLiteral(" via Proxy");
      SetStatus(activity);
    });
    connect(p, &ProxySession::loggedIn, this, [this] {
      label2 = QStringLiteral("Connected");
      // The status line follows the steps, as on the direct way.
      SetStatus(Str("STR2"));
    });
    // Resets the meter and rate figures as FetchFile does on the direct way; the proxy way has no
    // resume, so counting starts at zero.
    connect(p, &ProxySession::fetchStarted, this, [this](qint64 size) {
      ExpectedSize = size;
      label2 = "Downloading " + CurrentRemoteName;
      meter = 0;
      bytes = startBytes_ = 0;
      bytesPerSecond = 0;
      secondsLeft = -1;
      transferClock_.start();
      animation = true;
      cancelEnabled = true;
      SetStatus(Str("STR11") + CurrentRemoteName);
    });
    // OnProgress rounds the percent, then the meter is replaced with the truncated percent: 999 of
    // 1000 bytes shows 99, so the meter reaches 100 only with every byte in.
    connect(p, &ProxySession::progress, this, [this](qint64 got) {
      OnProgress(got);
      // The meter in whole percent.
      if (ExpectedSize > 0) meter = int(got * 100 / ExpectedSize);
      Q_EMIT changed();
    });
    connect(p, &ProxySession::fetched, this, [this](qint64 got) {
      animation = false;
      QString problem;
      // A size mismatch or failed rename ends through OnProxyFailed with help context 0: result 2,
      // a warning, then the close timer.
      if (!FinishFile(got, &problem)) return OnProxyFailed(problem, 0);
      label2 = QStringLiteral("connection closed");  // the session has ended
      SetStatus(Str("STR4"));
      StartCloseTimer();
    });
    connect(p, &ProxySession::failed, this, &TransferSession::OnProxyFailed);
    connect(p, &ProxySession::encryptionKnown, this, [this](bool encrypted) {
      encryptionKnown_ = true;
      encrypted_ = encrypted;
      Q_EMIT encryptionKnown(encrypted);
    });
  }
  CurrentRemoteName = packageFileName_.toLower();
  CurrentLocalPath = options_.dataDir + CurrentRemoteName;
  // A part left by the direct way is not continued here: its note of the version goes.
  QFile::remove(PartPath(CurrentLocalPath) + QStringLiteral(".stat"));
  ProxyFetch fetch;
  fetch.ftpName = options_.ftpName;
  fetch.ftpPassword = options_.ftpPassword;
  fetch.host = options_.host;
  fetch.passive = options_.passive;
  fetch.remoteName = CurrentRemoteName;
  fetch.partPath = PartPath(CurrentLocalPath);
  proxy_->Start(fetch);
}

void TransferSession::OnProxyFailed(const QString& message, int helpContext) {
  animation = false;
  // The package did not come: the download dialog must not unpack as if it had.
  TransferResult = 2;
  SetStatus(message);
  ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK, helpContext);
  StartCloseTimer();
}

// Takes the request list from its end: with three names, FilesLeft 3 picks index 2, then 1, then
// 0. version_ is cleared so the previous file's version never applies to this one.
void TransferSession::AskNextSize() {
  CurrentRemoteName = requestList_.value(FilesLeft - 1).toLower();
  --FilesLeft;
  version_.clear();
  // query_ is set only if the command went out, so a refused send leaves no reply awaited.
  if (client_.SendCommand("STAT " + CurrentRemoteName)) query_ = Query::Stat;
  Q_EMIT changed();
}

void TransferSession::OnLoggedIn() {
  loginPending_ = false;
  SetStatus(Str("STR2"));
  AskNextSize();
}

// With no MDTM awaited, any information reply is read as the STAT answer for the current file.
void TransferSession::OnInformation(int, const QString& text) {
  if (query_ == Query::Mdtm) {
    query_ = Query::None;
    const QString changed = ParseMdtmTime(text);
    // The version joins the STAT size and the parsed time, e.g. size 123456 gives "123456 "
    // followed by the time; an unparsable time leaves it empty, so a part made now is never
    // continued.
    version_ = changed.isEmpty() ? QString() : QString::number(ExpectedSize) + ' ' + changed;
    ReadyToFetch();
    return;
  }
  query_ = Query::None;
  ExpectedSize = ParseStatSize(text);
  version_.clear();
  // A size under 10 bytes is taken as the file missing; the session then waits for the user's
  // Cancel unless cancelWhenNotFound cancels at once with result 2.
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
  // Letter "w" picks STR17, any other non-empty letter STR18, an empty one STR19; the part is left
  // out for "pdat" packages and for the Solwin and Vantis editions.
  if (options_.partLetter == QLatin1String("w")) part = Str("STR17");
  else if (!options_.partLetter.isEmpty()) part = Str("STR18");
  else part = Str("STR19");
  if (options_.paketname.contains(QLatin1String("pdat")) || options_.edition == TEdition::Solwin ||
      options_.edition == TEdition::Vantis)
    label2 = Str("STR11") + options_.paketname;
  else
    label2 = Str("STR11") + options_.paketname + " ( " + part + " )";
  cancelEnabled = true;
  // Which version of the file this is: the listing's date tells only the minute.
  if (client_.SendCommand("MDTM " + CurrentRemoteName)) query_ = Query::Mdtm;
  Q_EMIT changed();
}

// In manual mode the session stops here until the Download command calls FetchFile.
void TransferSession::ReadyToFetch() {
  if (options_.automatic) {
    animation = true;
    FetchFile(CurrentRemoteName);
  } else {
    SetStatus(Str("STR21"));
  }
  Q_EMIT changed();
}

// The part and its record go together, so a record never outlives the part it described.
void TransferSession::DropPart() {
  const QString part = PartPath(CurrentLocalPath);
  QFile::remove(part);
  QFile::remove(part + QStringLiteral(".stat"));
}

// Refused while busy, so a second retrieve cannot write into the part the first one is about to
// rename.
void TransferSession::FetchFile(const QString& remoteName) {
  // A second retrieve would write into the part the first one is about to put in place.
  if (Busy()) return;
  TransferResult = 1;
  CurrentRemoteName = remoteName.toLower();
  CurrentLocalPath = options_.dataDir + CurrentRemoteName;
  const QString part = PartPath(CurrentLocalPath);
  const QString idPath = part + QStringLiteral(".stat");
  qint64 resumeFrom = 0;
  const QFileInfo partInfo(part);
  // A part is continued only when resume is on, the part is non-empty and shorter than the
  // server's size, and its record matches the version just read; e.g. a 4000-byte part of a
  // 10000-byte file resumes at 4000, while a part of the full size starts over.
  if (options_.resume && partInfo.isFile() && partInfo.size() > 0 && ExpectedSize > partInfo.size() &&
      !version_.isEmpty() && ReadSmallFile(idPath) == version_)
    resumeFrom = partInfo.size();
  // Starting over writes the record for the new part, or removes it when the version is unknown,
  // so an old record never matches later.
  if (resumeFrom == 0) {
    // Remember which version of the package this part holds, so that only it is continued.
    QFile id(idPath);
    if (!version_.isEmpty() && id.open(QIODevice::WriteOnly | QIODevice::Truncate)) id.write(version_.toUtf8());
    else QFile::remove(idPath);
  }
  // The part grows to the size the server gave and never beyond the free space.
  const qint64 freeBytes =
      options_.freeBytes >= 0 ? options_.freeBytes : QStorageInfo(options_.dataDir).bytesAvailable();
  // options_.freeBytes of 0 or more replaces the disk query; a negative free figure leaves space
  // out of the bound. With the size unknown, limit stays 0 until the free space sets it.
  qint64 limit = ExpectedSize > 0 ? ExpectedSize : 0;
  // Example: size 10000, resume 4000, free 5000 gives 9000 < 10000, so space is the bound; with a
  // known size that fails at once with STR37 and the part dropped, since the file could never fit.
  limitIsSpace_ = freeBytes >= 0 && (limit == 0 || resumeFrom + freeBytes < limit);
  if (limitIsSpace_) limit = resumeFrom + freeBytes;
  if (limitIsSpace_ && ExpectedSize > 0) {
    DropPart();
    OnError(-1, Str("STR37"), false);
    return;
  }
  // startBytes_ is the resume point, so the rate counts only bytes fetched in this run.
  bytes = startBytes_ = resumeFrom;
  bytesPerSecond = 0;
  secondsLeft = -1;
  transferClock_.start();
  // A retrieve that cannot start ends with result 2 and the close timer, without waiting for a
  // signal.
  if (!client_.Retrieve(CurrentRemoteName, part, resumeFrom, limit)) {
    TransferResult = 2;
    ShowTranslatedMessage(Str("STR16"), platform::MsgType::Warning, platform::mbOK);
    StartCloseTimer();
  }
  Q_EMIT changed();
}

// Percent is rounded: 999 of 1000 gives 100. After 0.2 s the rate counts only bytes since the
// start, e.g. resumed at 4000, 9000 after 2 s gives 2500 B/s and, of 10000, 0.4 s left;
// secondsLeft is -1 when the rate is zero or more than expected arrived.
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

// Bytes must match only when the server's size is known; with the size unknown any count is
// accepted and renamed into place. A short part is kept for a later resume, a longer one removed.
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
  // The record goes only after a successful rename; after a failed one the part and its record
  // stay, and can be continued if the version still matches.
  QFile::remove(part + QStringLiteral(".stat"));
  return true;
}

// On success the next requested file is queried; after the last one, automatic mode logs out, and
// the resulting loggedOut starts the close timer, while manual mode waits for the user.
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

// The client began the file again from its first byte, so the count and the rate's starting point
// go back to zero.
void TransferSession::OnRestarted() {
  bytes = startBytes_ = 0;
  transferClock_.start();
  Q_EMIT changed();
}

void TransferSession::OnLimitReached(bool lost) {
  // The part can never become the package.
  DropPart();
  // The message tells which bound was hit: the free space gives STR37, the server's size STR12.
  OnError(-1, limitIsSpace_ ? Str("STR37") : Str("STR12"), lost);
}

void TransferSession::OnError(int code, const QString& text, bool lost) {
  // Only a server reply with a positive code to the MDTM query, on a connection still up, counts
  // as MDTM unsupported; every other error ends the transfer with result 2.
  if (query_ == Query::Mdtm && !lost && code > 0) {
    // A server without MDTM: the file is fetched, but a cut part of it is never continued.
    query_ = Query::None;
    version_.clear();
    ReadyToFetch();
    return;
  }
  query_ = Query::None;
  loginPending_ = false;
  // code -1: a failure found here (the message is given), not a reply of the server.
  const QString message = code == -1 ? text : FtpErrorMessage(code, text);
  animation = false;
  SetStatus(message);
  TransferResult = 2;
  ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  // On a live connection a running retrieve is aborted and the timer started here; an idle one is
  // logged out, and its loggedOut leads to OnClosedOrLoggedOut, which starts the timer.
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
  query_ = Query::None;
  loginPending_ = false;
  const QString message = TransferTimeoutText();
  animation = false;
  SetStatus(message);
  TransferResult = 2;
  ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  // The logout's loggedOut signal starts the close timer by way of OnClosedOrLoggedOut.
  if (client_.Connected()) client_.Logout();
  else if (!ClosingStarted) StartCloseTimer();
}

void TransferSession::OnClosedOrLoggedOut(const QString& statusText) {
  query_ = Query::None;
  loginPending_ = false;
  animation = false;
  SetStatus(statusText);
  if (!ClosingStarted) StartCloseTimer();
}

// Result 2 is set first, so any close that the abort or hang-up triggers reports failure.
void TransferSession::Cancel() {
  TransferResult = 2;
  cancelRequested = true;
  if (proxy_) proxy_->Cancel();
  // Abort's return tells whether a retrieve was running; only an idle connection is logged out.
  const bool running = client_.Abort();
  if (client_.Connected() && !running) client_.Logout();
  // A dial-up line is hung up; its "disconnected" closes the dialog when the line was up.
  if (options_.connectionKind == 1 && RasAvailable()) HangUpLine();
  else if (!ClosingStarted) StartCloseTimer();
}

void TransferSession::Logout() { client_.Logout(); }

// With Close Connection on, a dial-up line is hung up, asking first in manual mode; a No still
// leaves hangupOnDestroy true. Setting finishedEmitted makes every later StartCloseTimer call do
// nothing.
void TransferSession::CloseTimerFired() {
  closeTimer_.stop();
  if (finishedEmitted) return;
  if (options_.closeConnection) {
    if (options_.connectionKind == 1 && RasAvailable()) {
      dialer_->hangupOnDestroy = true;
      if (options_.automatic || ShowTranslatedMessage(Str("STR31"), platform::MsgType::Warning,
                                                      platform::mbYes | platform::mbNo) == platform::mbYes)
        HangUpLine();
    }
    ClosingStarted = true;
  } else if (dialer_) {
    // The line stays up for the next download or other programs.
    dialer_->hangupOnDestroy = false;
  }
  closeTimer_.stop();  // the hang-up's "disconnected" must not close a second time
  finishedEmitted = true;
  Q_EMIT finished(TransferResult);
}

// ------------------------------------------------------------------------------------------------
// Dial-up

QString DialUpErrorText(int code) {
  // The specific text is looked up as "RAS" plus the code, e.g. code 5 as "RAS5"; when the table
  // has none, the RASERR text takes the number through arg().
  const QString text = GetUserString(kTable, "RAS" + QString::number(code));
  if (!text.isEmpty()) return text;
  return GetUserString(kTable, "RASERR").arg(code);
}

// Same lookup for progress states, with "RASSTATE" plus the number and the plain RASSTATE text as
// fallback.
QString DialUpStatusText(int state) {
  const QString text = GetUserString(kTable, "RASSTATE" + QString::number(state));
  if (!text.isEmpty()) return text;
  return GetUserString(kTable, "RASSTATE").arg(state);
}

bool TransferSession::RasAvailable() const { return dialer_ && dialer_->Available(); }

// A failed listing keeps the previous entries and only shows the error; an empty phonebook leaves
// entryText and the dial entry name unchanged.
void TransferSession::RefreshList1() {
  if (!dialer_) return;
  QStringList list;
  const int rc = dialer_->ListEntries(list);
  if (rc != platform::kDialOk) {
    SetStatus(DialUpErrorText(rc));
    return;
  }
  entries = list;
  if (!entries.isEmpty()) {
    // The entry of the settings is named even when the phonebook no longer has it: the dial
    // then fails with the error for a missing entry.
    entryText = options_.dialEntry.isEmpty() ? entries.first() : options_.dialEntry;
    dialer_->params.entryName = entryText;
    SetStatus(entryText);
  }
  Q_EMIT changed();
}

// The stored parameters replace the dialer's entirely, except for the entry name RefreshList1
// chose.
void TransferSession::ReadDialParams() {
  if (!dialer_) return;
  platform::DialParams stored;
  const int rc = dialer_->GetEntryDialParams(stored);
  if (rc != platform::kDialOk) {
    SetStatus(DialUpErrorText(rc));
    return;
  }
  // Only the callback number outlives ApplyDialParams().
  const QString entry = dialer_->params.entryName;
  dialer_->params = stored;
  dialer_->params.entryName = entry;
}

// Overwrites the entry, login and number with the settings' values and clears the domain, whatever
// ReadDialParams read.
void TransferSession::ApplyDialParams() {
  if (!dialer_) return;
  platform::DialParams& p = dialer_->params;
  p.entryName = entryText;
  p.password = options_.groupPassword;
  p.userName = options_.groupName;
  p.domain.clear();
  p.phoneNumber = options_.dialNumber;
}

// With dialDelayMs of 0 or less there is no pause before the dial.
void TransferSession::DialUp() {
  if (!dialer_) return;
  ApplyDialParams();
  if (options_.dialDelayMs > 0) WaitMs(options_.dialDelayMs);
  TransferResult = 1;
  const int rc = dialer_->Dial();
  // A dial that cannot even start is reported like one that fails, not left waiting in silence.
  if (rc != platform::kDialOk) OnDialError(rc);
}

void TransferSession::HangUpLine() {
  if (dialer_) dialer_->HangUp();
}

void TransferSession::Hangup1Click() {
  if (options_.connectionKind == 1 && RasAvailable()) HangUpLine();
}

// The six states listed have their own texts; any other state is named by DialUpStatusText.
void TransferSession::OnDialStatus(int state) {
  QString text;
  switch (state) {
    case platform::kStateOpenPort: text = Str("STR28"); break;
    case platform::kStatePortOpened: text = Str("STR29"); break;
    case platform::kStateConnectDevice: text = Str("STR26"); break;
    case platform::kStateDeviceConnected: text = Str("STR27"); break;
    case platform::kStateAuthenticate: text = Str("STR14"); break;
    case platform::kStateAuthenticated: text = Str("STR15"); break;
    default: text = DialUpStatusText(state); break;
  }
  SetStatus(text);
}

void TransferSession::OnDialError(int code) {
  const QString text = DialUpErrorText(code);
  SetStatus(text);
  TransferResult = 2;
  // The close timer starts only when the message is answered with OK; another answer leaves the
  // session open.
  if (ShowTranslatedMessage(text, platform::MsgType::Information, platform::mbOK) == platform::mbOK)
    StartCloseTimer();
}

// In automatic mode the FTP login follows at once; manual mode waits for the FTP login command.
void TransferSession::OnDialConnected() {
  DialConnected = true;
  label1 = Str("STR9") + options_.dialNumber;
  if (options_.automatic) {
    SetStatus(Str("STR10"));
    FtpLogin();
  } else {
    SetStatus(Str("STR20"));
  }
}

void TransferSession::OnDialDisconnected() {
  // Every dial begins with a hang-up; its event passes while no line of ours was up.
  if (!DialConnected) return;
  DialConnected = false;
  SetStatus(Str("STR6"));
  StartCloseTimer();
}

// The choice is written straight into the settings, not only into this session's options.
void TransferSession::EntryselectChange(const QString& text) {
  entryText = text;
  if (dialer_) dialer_->params.entryName = text;
  options_.dialEntry = text;
  Config().DfueEintrag = text;
}

// RefreshList1 picks the entry (the settings' one, or the first in the phonebook), which is then
// written back so the settings name it.
void TransferSession::ActivateEntryChoice() {
  if (dialer_) dialer_->hangupOnDestroy = options_.closeConnection;
  RefreshList1();
  options_.dialEntry = entryText;
  Config().DfueEintrag = entryText;
  SetStatus(Str("STR22"));
}

// The list is refreshed only after a successful create, so a failure leaves the choice as it was.
void TransferSession::NewEntry(const QString& name, const platform::DialEntry& entry) {
  if (!dialer_) return;
  const int rc = dialer_->CreateEntry(name, entry);
  if (rc == platform::kDialOk) RefreshList1();
  else ShowTranslatedMessage(DialUpErrorText(rc), platform::MsgType::Plain, platform::mbOK);
}

// Edits the entry the dialer currently names, as set by RefreshList1 or EntryselectChange.
void TransferSession::EditEntry(const platform::DialEntry& entry) {
  if (!dialer_) return;
  const int rc = dialer_->EditEntry(dialer_->params.entryName, entry);
  if (rc != platform::kDialOk) ShowTranslatedMessage(DialUpErrorText(rc), platform::MsgType::Plain, platform::mbOK);
}

// After a delete the refreshed list names the settings' entry again, even if that is the one just
// deleted.
void TransferSession::DeleteEntry() {
  if (!dialer_) return;
  const int rc = dialer_->DeleteEntry(dialer_->params.entryName);
  if (rc == platform::kDialOk) RefreshList1();
  else ShowTranslatedMessage(DialUpErrorText(rc), platform::MsgType::Plain, platform::mbOK);
}
