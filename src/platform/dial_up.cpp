/*
 * Implements DialUp twice. PppdDialUp keeps the phonebook as pppd peer files and dials by starting
 * pon, with the login in a private options file; it learns the outcome when pon exits, then checks
 * the interface each second and hangs up with poff, waiting for the link to go. Its state is
 * shared through dialling_, up_, pon_ and optionsFile_: Dial sets dialling_, OnPonFinished sets
 * up_ and starts the watch, and HangUp clears all of them. ScriptedDialUp keeps the phonebook in
 * maps, logs every call to `calls` and replays scripted events from the event loop.
 */
#include "platform/dial_up.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

namespace platform {

// Returned by reference so a test can assign its own maker; the function-local static is built on
// first use and, unless replaced, makes a PppdDialUp with the default paths.
std::function<std::unique_ptr<DialUp>()>& DialUpFactory() {
  static std::function<std::unique_ptr<DialUp>()> f = [] { return std::make_unique<PppdDialUp>(); };
  return f;
}

// ------------------------------------------------------------------------------------------------

PppdDialUp::PppdDialUp(PppdPaths paths) : paths_(std::move(paths)) {
  // The watch repeats each second but runs only while a line made here is up: OnPonFinished starts
  // it and HangUp stops it.
  watch_.setInterval(1000);
  connect(&watch_, &QTimer::timeout, this, &PppdDialUp::CheckLine);
}

PppdDialUp::~PppdDialUp() {
  // A line counts as held when it came up or pon is still dialling; only then is there anything to
  // hang up.
  const bool holding = up_ || (pon_ && pon_->state() != QProcess::NotRunning);
  if (hangupOnDestroy && holding) {
    const QSignalBlocker quiet(this);  // no "disconnected" from a dial-up object that is going
    HangUp();
  }
  // The options file is removed even when nothing is hung up, so a login from an unfinished dial
  // does not stay on disk.
  DropOptionsFile();
}

// All three must hold: both scripts executable and the peers directory present; nothing is run.
bool PppdDialUp::Available() {
  return QFileInfo(paths_.pon).isExecutable() && QFileInfo(paths_.poff).isExecutable() &&
         QFileInfo(paths_.peersDir).isDir();
}

int PppdDialUp::ListEntries(QStringList& entries) {
  entries.clear();
  const QFileInfo dir(paths_.peersDir);
  // A missing or unreadable peers directory is a phonebook failure (621), and `entries` stays
  // empty.
  if (!dir.isDir() || !dir.isReadable()) return kDialCannotOpenPhonebook;
  // Only names pon can be given: backup copies ("name~") and hidden files are not entries.
  for (const QString& name : QDir(paths_.peersDir).entryList(QDir::Files | QDir::Readable, QDir::Name))
    if (ValidEntryName(name)) entries << name;
  return kDialOk;
}

int PppdDialUp::ReadEntry(const QString& name, DialEntry& out) {
  // `out` is emptied first, so every failure leaves a default form.
  out = {};
  // An empty name answers 623 before the name check, so "" never gets 123.
  if (name.isEmpty()) return kDialNoSuchEntry;
  if (!ValidEntryName(name)) return kDialInvalidName;
  QFile f(PeerPath(name));
  if (!f.exists()) return kDialNoSuchEntry;
  // An entry that exists but cannot be opened is 621, not 623.
  if (!f.open(QIODevice::ReadOnly)) return kDialCannotOpenPhonebook;
  // At most 256 KiB of the peer file is read and handed to ParsePeerFile.
  out = ParsePeerFile(f.read(256 * 1024));
  return kDialOk;
}

// The entry is always params.entryName; `out` is left untouched when the read fails and is reset
// only on success.
int PppdDialUp::GetEntryDialParams(DialParams& out) {
  const QString name = params.entryName;
  DialEntry entry;
  const int rc = ReadEntry(name, entry);
  if (rc != kDialOk) return rc;
  out = {};
  out.entryName = name;
  out.phoneNumber = entry.phoneNumber;
  out.userName = entry.userName;
  // pppd keeps passwords only in its secrets files, which are not ours to read.
  return kDialOk;
}

// Create and edit share this; name and field checks come before any file is touched, so a bad
// number, device or login text returns 87 with the phonebook unchanged.
int PppdDialUp::WriteEntry(const QString& name, const DialEntry& e, bool create) {
  if (name.isEmpty()) return kDialNoSuchEntry;
  if (!ValidEntryName(name)) return kDialInvalidName;
  if (!ValidPhoneNumber(e.phoneNumber) || !ValidPeerDevice(e.device) || !ValidLoginText(e.userName))
    return kDialBadParameter;
  const QString path = PeerPath(name);
  QByteArray text;
  if (create) {
    // Creating never overwrites: an existing peer file answers 183.
    if (QFileInfo::exists(path)) return kDialEntryExists;
    text = NewPeerFile(name, e, paths_.chat, paths_.chatScript);
  } else {
    QFile f(path);
    if (!f.exists()) return kDialNoSuchEntry;
    if (!f.open(QIODevice::ReadOnly)) return kDialCannotOpenPhonebook;
    // A peer file may hold options of its own: only the lines of the form change.
    text = EditedPeerFile(f.readAll(), e);
  }
  // QSaveFile writes to a temporary file and replaces the peer file only on commit, so a short
  // write or failed commit (both 621) leaves the old entry intact.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
    return kDialCannotOpenPhonebook;
  // Peer files are read by pppd as root and must not be writable by others.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  return kDialOk;
}

int PppdDialUp::CreateEntry(const QString& name, const DialEntry& entry) { return WriteEntry(name, entry, true); }

int PppdDialUp::EditEntry(const QString& name, const DialEntry& entry) { return WriteEntry(name, entry, false); }

int PppdDialUp::DeleteEntry(const QString& name) {
  if (name.isEmpty()) return kDialNoSuchEntry;
  if (!ValidEntryName(name)) return kDialInvalidName;
  const QString path = PeerPath(name);
  if (!QFileInfo::exists(path)) return kDialNoSuchEntry;
  // Removal that fails is reported as 621.
  return QFile::remove(path) ? kDialOk : kDialCannotOpenPhonebook;
}

int PppdDialUp::ConnectState(const QString& entryName) {
  // With no name, any entry under netDir starting "ppp" means some dial-up line is up; for
  // example, ppp0 present gives 8192 whoever dialled it.
  if (entryName.isEmpty()) {
    const QStringList links = QDir(paths_.netDir).entryList({QStringLiteral("ppp*")}, QDir::AllEntries | QDir::System);
    return links.isEmpty() ? kStateNoConnection : kStateConnected;
  }
  // An invalid name is never joined into a path; it answers 4500.
  if (!ValidEntryName(entryName)) return kStateNoConnection;
  QFile pid(paths_.runDir + "/ppp-" + entryName + ".pid");
  // No pid file means pppd has no link for this entry: 4500, not 8193.
  if (!pid.open(QIODevice::ReadOnly)) return kStateNoConnection;
  // The interface is taken from the first 256 bytes of the pid file; with "1234\nppp0\n" and
  // netDir/ppp0 present the answer is 8192, and if ppp0 is gone it is 8193.
  const QString iface = InterfaceOfPidFile(pid.read(256));
  if (!iface.isEmpty() && QFileInfo::exists(paths_.netDir + '/' + iface)) return kStateConnected;
  return kStateDisconnected;
}

int PppdDialUp::Dial() {
  // A line still held or being dialled is ended first, and that HangUp emits disconnected before
  // the new dial starts.
  if (!dialling_.isEmpty() || up_) HangUp();
  const QString name = params.entryName;
  DialEntry entry;
  int rc = ReadEntry(name, entry);
  if (rc != kDialOk) return rc;
  // Login texts are checked before anything is written, so a rejected user name or password leaves
  // the peer file and the temp directory untouched.
  if (!ValidLoginText(params.userName) || !ValidLoginText(params.password)) return kDialBadParameter;
  // The number dialled is the one the program gives; the peer's chat line is where pppd takes it.
  if (!params.phoneNumber.isEmpty() && params.phoneNumber != entry.phoneNumber) {
    // Example: the entry stores 123 and params give 555, so the peer file is rewritten with 555
    // before pon runs and stays so afterwards; an empty params number dials the stored one.
    entry.phoneNumber = params.phoneNumber;
    rc = EditEntry(name, entry);
    if (rc != kDialOk) return rc;
  }
  // The login goes to pppd in a file only this user can read, never on a command line.
  QStringList args{name, QStringLiteral("updetach")};
  if (!params.userName.isEmpty() || !params.password.isEmpty()) {
    QString dir = paths_.tempDir;
    // Directory order: the configured tempDir, then the user's runtime directory, then the system
    // temp path.
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    QTemporaryFile file(dir + QStringLiteral("/osmara-dial-XXXXXX"));
    // Auto-removal is off so the file outlives this scope for pppd; DropOptionsFile removes it
    // once pon ends or a later step fails.
    file.setAutoRemove(false);
    if (!file.open()) return kDialCannotStart;
    QByteArray text;
    if (!params.userName.isEmpty()) text += "user " + PppQuoted(params.userName) + '\n';
    if (!params.password.isEmpty()) text += "password " + PppQuoted(params.password) + '\n';
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const bool written = file.write(text) == text.size() && file.flush();
    // The name is kept before the write result is checked so that DropOptionsFile can delete a
    // half-written file.
    optionsFile_ = file.fileName();
    file.close();
    if (!written) {
      DropOptionsFile();
      return kDialCannotStart;
    }
    args << QStringLiteral("file") << optionsFile_;
  }
  // A process object from an earlier dial goes away together with its finished connection; the new
  // one gets the handler for this dial.
  delete pon_;
  pon_ = new QProcess(this);
  // pppd's standard error reaches the program's own, and its standard output is discarded.
  pon_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  pon_->setStandardOutputFile(QProcess::nullDevice());
  connect(pon_, &QProcess::finished, this,
          [this](int code, QProcess::ExitStatus status) { OnPonFinished(code, status == QProcess::CrashExit); });
  // Progress is reported as 0 before the start and 2 once pon runs; 14 follows only from
  // OnPonFinished.
  Q_EMIT dialStatus(kStateOpenPort);
  pon_->start(paths_.pon, args);
  // Waits up to 5 s on this thread; if the process does not start, the options file and process
  // object are dropped and 711 is returned with dialling_ still empty.
  if (!pon_->waitForStarted(5000)) {
    DropOptionsFile();
    delete pon_;
    pon_ = nullptr;
    return kDialCannotStart;
  }
  // dialling_ is set only after a successful start; OnPonFinished ignores a process end while it
  // is empty.
  dialling_ = name;
  Q_EMIT dialStatus(kStateConnectDevice);
  return kDialOk;
}

// Example: 16 gives 628 and 19 gives 691; any status not listed, such as 8, gives 651.
int PppdDialUp::ErrorOfExitStatus(int status) {
  switch (status) {
    case 0: return kDialOk;
    case 3:
    case 4: return kDialCannotStart;          // pppd not set up or no ppp in the kernel
    case 2: return kDialCannotOpenPhonebook;   // error in the options (the peer file)
    case 5: return kDialUserCancelled;         // ended by a signal
    case 6:
    case 7: return kDialDeviceInUse;           // serial port locked or not to be opened
    case 10: return kDialPppNegotiation;
    case 11:
    case 19: return kDialAuthFailed;
    case 15: return kDialPppTimeout;
    case 16: return kDialLineDropped;
    default: return kDialDeviceError;          // connect script failed and the rest
  }
}

void PppdDialUp::OnPonFinished(int exitCode, bool crashed) {
  // pppd has read its options by now.
  DropOptionsFile();
  if (dialling_.isEmpty()) return;  // hung up meanwhile
  // A crashed pon is a device error whatever its exit code.
  const int code = crashed ? kDialDeviceError : ErrorOfExitStatus(exitCode);
  // Exit 0 alone is not trusted: the entry's interface must also exist, otherwise the dial is
  // reported as 628.
  if (code == kDialOk && ConnectState(dialling_) == kStateConnected) {
    up_ = true;
    watch_.start();
    Q_EMIT dialStatus(kStateAuthenticated);
    Q_EMIT connected();
    return;
  }
  // Example: exit 19 clears dialling_, then emits dialError(691) and disconnected, while up_ stays
  // false.
  dialling_.clear();
  Q_EMIT dialError(code == kDialOk ? kDialLineDropped : code);
  Q_EMIT disconnected();
}

void PppdDialUp::CheckLine() {
  // Runs from the one-second watch; it acts only when this object's line is up and its interface
  // has gone.
  if (!up_ || ConnectState(dialling_) == kStateConnected) return;
  // The line dropped: pppd is told to end in case it still runs.
  HangUp();
}

// Blocks up to 5 s for the start and 10 s for the end; poff's result is not checked, and HangUp
// watches the interface instead.
void PppdDialUp::RunPoff(const QString& name) {
  QProcess poff;
  poff.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  poff.setStandardOutputFile(QProcess::nullDevice());
  poff.start(paths_.poff, {name});
  if (poff.waitForStarted(5000)) poff.waitForFinished(10000);
}

int PppdDialUp::HangUp() {
  // Without a dial under way the entry in params is used, so a line of that entry made earlier can
  // be ended too.
  const QString name = dialling_.isEmpty() ? params.entryName : dialling_;
  // A pon still dialling gets SIGTERM, then SIGKILL after 5 s.
  if (pon_ && pon_->state() != QProcess::NotRunning) {
    pon_->terminate();  // pppd in the foreground ends its dial on SIGTERM
    if (!pon_->waitForFinished(5000)) pon_->kill();
  }
  // Also a line of this entry that another dial made (left up by an earlier download).
  if (ValidEntryName(name) && (up_ || ConnectState(name) == kStateConnected)) {
    // poff runs only for a valid name whose line this object holds or that is up now.
    RunPoff(name);
    // Hanging up returns when the line has gone.
    const QDeadlineTimer deadline(5000);
    while (ConnectState(name) == kStateConnected && !deadline.hasExpired()) QThread::msleep(50);
  }
  // The state is reset and disconnected is emitted on every call, even when nothing was held, and
  // the result is always 0.
  watch_.stop();
  up_ = false;
  dialling_.clear();
  DropOptionsFile();
  Q_EMIT disconnected();
  return kDialOk;
}

// Can be called any number of times: an empty name means no file, and the name is cleared whether
// or not the removal succeeded.
void PppdDialUp::DropOptionsFile() {
  if (optionsFile_.isEmpty()) return;
  QFile::remove(optionsFile_);
  optionsFile_.clear();
}

// ------------------------------------------------------------------------------------------------

ScriptedDialUp::~ScriptedDialUp() {
  // Records a destruction that would have hung up a connected line; it calls no HangUp and emits
  // no signal.
  if (hangupOnDestroy && state == kStateConnected && destroyedWithHangup) *destroyedWithHangup = true;
}

// An operation missing from `results` answers 0.
int ScriptedDialUp::Result(const char* op) const {
  const auto it = results.find(QString::fromLatin1(op));
  return it == results.end() ? 0 : it->second;
}

int ScriptedDialUp::ListEntries(QStringList& out) {
  calls << QStringLiteral("ListEntries");
  out.clear();
  const int rc = Result("ListEntries");
  // `out` receives `entries` only when the scripted result is 0; otherwise it stays empty.
  if (rc == 0) out = entries;
  return rc;
}

int ScriptedDialUp::GetEntryDialParams(DialParams& out) {
  calls << "GetEntryDialParams " + params.entryName;
  // An empty entry name answers 623 before any scripted result; a scripted non-zero result comes
  // next, then the lookup in `stored`.
  if (params.entryName.isEmpty()) return kDialNoSuchEntry;
  if (const int rc = Result("GetEntryDialParams")) return rc;
  const auto it = stored.find(params.entryName);
  if (it == stored.end()) return kDialNoSuchEntry;
  out = it->second;
  return 0;
}

int ScriptedDialUp::Dial() {
  // The call is logged as its fields joined by '|', e.g. "Dial home|555|user|pw|" with an empty
  // callback number.
  calls << QStringList{"Dial " + params.entryName, params.phoneNumber, params.userName, params.password,
                       params.callbackNumber}
               .join('|');
  // Every dial is kept in `dials`, even one whose scripted result fails.
  dials.push_back(params);
  const int rc = Result("Dial");
  if (rc != 0) return rc;
  // A failing scripted result delivers no events; otherwise a copy of dialEvents is queued, so the
  // same script serves the next Dial.
  pending_ = dialEvents;
  Deliver();
  return 0;
}

void ScriptedDialUp::Deliver() {
  // Each event goes out in its own zero-delay timer turn after Dial has returned, so listeners
  // connected before the loop runs still see it, and HangUp clearing pending_ stops the rest.
  QTimer::singleShot(0, this, [this] {
    if (pending_.empty()) return;
    const Event e = pending_.front();
    pending_.pop_front();
    switch (e.kind) {
      case Event::Status: Q_EMIT dialStatus(e.value); break;
      case Event::Error: Q_EMIT dialError(e.value); break;
      case Event::Connected:
        // Connected and Disconnected events also set what ConnectState answers.
        state = kStateConnected;
        Q_EMIT connected();
        break;
      case Event::Disconnected:
        state = kStateDisconnected;
        Q_EMIT disconnected();
        break;
    }
    // Schedules the next event instead of looping, so each signal's handlers finish before the
    // next one is emitted.
    Deliver();
  });
}

int ScriptedDialUp::ConnectState(const QString& entryName) {
  // The entry name is logged but ignored; every entry shares `state`.
  calls << "ConnectState " + entryName;
  return state;
}

int ScriptedDialUp::HangUp() {
  calls << QStringLiteral("HangUp");
  // Undelivered dial events are dropped; disconnected is emitted even when no line was connected,
  // and the scripted result comes after the state change.
  pending_.clear();
  if (state == kStateConnected) state = kStateDisconnected;
  Q_EMIT disconnected();
  return Result("HangUp");
}

int ScriptedDialUp::ReadEntry(const QString& name, DialEntry& out) {
  calls << "ReadEntry " + name;
  if (name.isEmpty()) return kDialNoSuchEntry;
  const auto it = phonebook.find(name);
  if (it == phonebook.end()) return kDialNoSuchEntry;
  // Only known entries reach the scripted result, and `out` is filled before it, so a scripted
  // failure still hands back the stored form.
  out = it->second;
  return Result("ReadEntry");
}

int ScriptedDialUp::CreateEntry(const QString& name, const DialEntry& entry) {
  calls << "CreateEntry " + name + '|' + entry.phoneNumber + '|' + entry.userName;
  // Unlike editing and deleting, a scripted failure is answered before the empty-name check.
  if (const int rc = Result("CreateEntry")) return rc;
  if (name.isEmpty()) return kDialNoSuchEntry;
  // Creating an existing name replaces its form; `entries` keeps one copy of each name.
  phonebook[name] = entry;
  if (!entries.contains(name)) entries << name;
  return 0;
}

int ScriptedDialUp::EditEntry(const QString& name, const DialEntry& entry) {
  calls << "EditEntry " + name + '|' + entry.phoneNumber + '|' + entry.userName;
  if (name.isEmpty()) return kDialNoSuchEntry;
  if (const int rc = Result("EditEntry")) return rc;
  // Editing does not require the entry to exist; a new name enters `phonebook` but not `entries`.
  phonebook[name] = entry;
  return 0;
}

int ScriptedDialUp::DeleteEntry(const QString& name) {
  calls << "DeleteEntry " + name;
  if (name.isEmpty()) return kDialNoSuchEntry;
  if (const int rc = Result("DeleteEntry")) return rc;
  // Removes the name from both the list and the forms; a name in neither still answers 0.
  entries.removeAll(name);
  phonebook.erase(name);
  return 0;
}

}  // namespace platform
