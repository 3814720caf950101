/*
 * Checks an unpacked update folder and, when it passes, hands the verified files to a shell script
 * that swaps them in after the program has ended. VerifyUpdateFolder reads the manifest and its
 * signature, verifies the signature against the given keys and checks each listed file's size and
 * SHA-256. CheckUpdate then tests installable names, edition and version, and fixes the install
 * order. InstallProgramUpdate runs that check, asks the user, re-reads and copies the very same
 * bytes into a private folder through StageVerifiedUpdate, writes the script with WriteSwapScript
 * and launches it; the UpdateCheck value carries the refusal, the manifest and the failing name
 * from step to step.
 */
#include "access/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdlib>

#include "base/app_state.h"
#include "base/translation.h"
#include "platform/platform.h"

namespace {

// Name of the string table that GetUserString reads every message of the install dialogs from.
const QString kTable = QStringLiteral("TFmailer");

// Folders of the update directory: each package unpacked, and the private copies of the files
// being installed.
constexpr char kUnpackedPrefix[] = "unpacked-";
// Starts with a dot, so NewUpdateFolder has to list hidden entries to find these folders again.
constexpr char kInstallPrefix[] = ".install-";

// The order of this array is the order in which UpdateInstallOrder places the kinds after the
// executable.
const char* const kInstallKinds[] = {".txt", ".dll", ".pdf", ".chm"};

// A regular file (no link, no folder) read whole, when its size is `expectedSize` (-1: any size
// up to `maxSize`).
bool ReadRegularFile(const QString& path, qint64 expectedSize, qint64 maxSize, QByteArray* bytes) {
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isFile()) return false;
  // With expectedSize set only that exact size passes, otherwise anything up to maxSize; a 70-byte
  // signature file with maxSize 64 is refused here before it is opened.
  if (expectedSize >= 0 ? info.size() != expectedSize : info.size() > maxSize) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *bytes = f.read(expectedSize >= 0 ? expectedSize + 1 : maxSize + 1);
  // Reading one byte past the limit catches a file that grew between the size test and the read:
  // the count then no longer matches and the file is refused.
  return expectedSize >= 0 ? bytes->size() == expectedSize : bytes->size() <= maxSize;
}

// The bytes of a listed file, when they are the ones the manifest names.
bool ReadListedFile(const QString& dir, const UpdateManifestFile& file, QByteArray* bytes) {
  // The manifest size goes in as both exact size and limit, so a file of another size fails before
  // it is hashed.
  return ReadRegularFile(platform::WithSlash(dir) + file.name, file.size, file.size, bytes) &&
         Sha256(*bytes) == file.sha256;
}

// Resolves links and '..' and appends a slash, so startsWith compares whole folder names:
// '/opt/osm/' is no prefix of '/opt/osmara/'. A path that does not exist gives an empty string.
QString CanonicalDir(const QString& dir) {
  const QString c = QFileInfo(dir).canonicalFilePath();
  return c.isEmpty() ? QString() : platform::WithSlash(c);
}

}  // namespace

// Fixed at compile time by the OSMARA_TRUST_DEMO_UPDATE_KEY define.
bool DemoUpdateKeyTrustedEverywhere() {
#ifdef OSMARA_TRUST_DEMO_UPDATE_KEY
  return true;
#else
  return false;
#endif
}

bool DemoUpdateKeyTrusted(const QString& programDir, const QString& dataDir) {
  if (DemoUpdateKeyTrustedEverywhere()) return true;
  const QFileInfo marker(platform::WithSlash(programDir) + kDemoProgramDirMarker);
  // A link or a folder under the marker's name does not count as the marker.
  if (marker.isSymLink() || !marker.isFile()) return false;
  // A data directory at or above the program directory would let a data package bring the
  // marker; then it counts for nothing. A data directory that cannot be told counts as such.
  const QString program = CanonicalDir(programDir), data = CanonicalDir(dataDir);
  // Example: program '/opt/osmara/' with data '/opt/' starts with the data path, so false; data
  // '/opt/osmara/data/' gives true.
  return !program.isEmpty() && !data.isEmpty() && !program.startsWith(data);
}

QList<QByteArray> TrustedUpdatePublicKeys() {
  QList<QByteArray> keys;
  // The service key is used only at exactly 32 bytes; the list may then hold only the demo key or
  // nothing, and with no keys no manifest can pass.
  if (const QByteArray service = ServiceUpdatePublicKey(); service.size() == 32) keys << service;
  if (DemoUpdateKeyTrusted(App().ProgramDir, App().DataDir)) keys << DemoServiceUpdatePublicKey();
  return keys;
}

// 'Osmara.EXE' becomes 'Osmara.old' (four characters cut), 'readme.txt' becomes 'readme.txt.old'.
QString OldFileName(const QString& name) {
  if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) return name.left(name.size() - 4) + ".old";
  return name + ".old";
}

// The executable matches in any letter case; other names only by their ending, so 'x.TXT' passes
// and 'notes.txt.bak' does not.
bool IsInstallableUpdateFile(const QString& name, const QString& exeName) {
  if (name.compare(exeName, Qt::CaseInsensitive) == 0) return true;
  for (const char* kind : kInstallKinds)
    if (name.endsWith(QLatin1String(kind), Qt::CaseInsensitive)) return true;
  return false;
}

// The executable first, then one pass per kind; the contains test keeps a name from being added
// twice. Example: ['b.dll', 'osmara', 'a.txt', 'run.sh'] with exe 'osmara' gives ['osmara',
// 'a.txt', 'b.dll'].
QStringList UpdateInstallOrder(const QStringList& names, const QString& exeName) {
  QStringList order;
  for (const QString& name : names)
    if (name.compare(exeName, Qt::CaseInsensitive) == 0) order << name;
  for (const char* kind : kInstallKinds)
    for (const QString& name : names)
      if (name.endsWith(QLatin1String(kind), Qt::CaseInsensitive) && !order.contains(name)) order << name;
  return order;
}

UpdateCheck VerifyUpdateFolder(const QString& dir, const QList<QByteArray>& keys) {
  UpdateCheck check;
  const QString d = platform::WithSlash(dir);
  // Until signature and manifest hold, the check stays NotSigned and names the manifest as the
  // failed file.
  check.failedFile = QString::fromLatin1(kUpdateManifestName);
  QByteArray text, signature;
  // Both have to be plain files within their limits; the signature may hold at most 64 bytes.
  if (!ReadRegularFile(d + kUpdateManifestName, -1, kMaxUpdateManifestBytes, &text) ||
      !ReadRegularFile(d + kUpdateSignatureName, -1, 64, &signature))
    return check;
  bool signedByTrustedKey = false;
  // Stops calling VerifyUpdateSignature at the first key that accepts; with an empty key list the
  // result stays false.
  for (const QByteArray& key : keys) signedByTrustedKey = signedByTrustedKey || VerifyUpdateSignature(text, signature, key);
  // The text is parsed only after a signature over those exact bytes verified, so unsigned text
  // never reaches the parser.
  const auto manifest = signedByTrustedKey ? ParseUpdateManifest(text) : std::nullopt;
  if (!manifest) return check;
  check.manifest = *manifest;
  // Stops at the first listed file that is missing or differs and names it in failedFile.
  for (const UpdateManifestFile& file : manifest->files) {
    QByteArray bytes;
    if (!ReadListedFile(d, file, &bytes)) {
      check.refusal = UpdateRefusal::FileMismatch;
      check.failedFile = file.name;
      return check;
    }
  }
  // failedFile is cleared only on success, so a refusal message can show it.
  check.failedFile.clear();
  check.refusal = UpdateRefusal::None;
  return check;
}

UpdateCheck CheckUpdate(const QString& dir, const QString& exeName, TEdition edition, const QString& runningVersion,
                        const QList<QByteArray>& keys) {
  UpdateCheck check = VerifyUpdateFolder(dir, keys);
  if (!check.ok()) return check;
  QStringList names;
  for (const UpdateManifestFile& file : check.manifest.files) {
    // One listed name the program does not install refuses the whole update; the file is not just
    // skipped.
    if (!IsInstallableUpdateFile(file.name, exeName)) {
      check.refusal = UpdateRefusal::NotInstallable;
      check.failedFile = file.name;
      return check;
    }
    names << file.name;
  }
  // Compared as an exact string with the running edition's name.
  if (check.manifest.edition != QLatin1String(InfoOf(edition).name)) {
    check.refusal = UpdateRefusal::WrongEdition;
    return check;
  }
  const auto running = ParseUpdateVersion(runningVersion);
  // A running version that does not parse refuses too, and so does an equal version: only a
  // strictly higher one passes.
  if (!running || check.manifest.version <= *running) {
    check.refusal = UpdateRefusal::NotNewer;
    return check;
  }
  // Filled only after every test passed, so an empty list means nothing to install.
  check.files = UpdateInstallOrder(names, exeName);
  return check;
}

bool StageVerifiedUpdate(const UpdateCheck& check, const QString& dir, const QString& privateDir, QString* failedFile) {
  // failedFile names the current file before each step, so any early false reports it.
  for (const QString& name : check.files) {
    *failedFile = name;
    const auto file = std::find_if(check.manifest.files.begin(), check.manifest.files.end(),
                                   [&](const UpdateManifestFile& f) { return f.name == name; });
    QByteArray bytes;
    // The file is read and hashed again and exactly those bytes are written, so a file replaced in
    // the folder after CheckUpdate is caught.
    if (file == check.manifest.files.end() || !ReadListedFile(dir, *file, &bytes)) return false;
    QFile out(platform::WithSlash(privateDir) + name);
    // NewOnly refuses a file already in the private folder; a short write or a failed flush also
    // fails.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
      return false;
  }
  failedFile->clear();
  return true;
}

QString NewUpdateFolder(const QString& updateDir) {
  const QString u = platform::WithSlash(updateDir);
  // When this folder cannot be made, the QTemporaryDir below is not valid and an empty string
  // comes back.
  QDir().mkpath(u);
  // Hidden is needed for the dot-named install folders, and NoSymLinks keeps a link from having
  // its target removed.
  const QFileInfoList earlier =
      QDir(u).entryInfoList({QString::fromLatin1(kUnpackedPrefix) + '*', QString::fromLatin1(kInstallPrefix) + '*'},
                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& folder : earlier) QDir(folder.absoluteFilePath()).removeRecursively();
  // mkdtemp: a name no one had before, made empty and private.
  QTemporaryDir fresh(u + kUnpackedPrefix + "XXXXXX");
  if (!fresh.isValid()) return {};
  // The folder outlives this QTemporaryDir object; the next NewUpdateFolder call removes it.
  fresh.setAutoRemove(false);
  return platform::WithSlash(fresh.path());
}

// Each embedded quote becomes '\'' and the whole is wrapped in single quotes: it's becomes
// 'it'\''s'.
QString ShellQuote(const QString& text) {
  QString quoted = text;
  quoted.replace('\'', QLatin1String("'\\''"));
  return '\'' + quoted + '\'';
}

// Per file four paths: for 'osmara' the target is p+'osmara', the temporary copy
// p+'.osmara.update', the kept one p+'osmara.old' and the source s+'osmara'.
QByteArray SwapScriptText(const SwapPlan& plan) {
  const QString p = platform::WithSlash(plan.programDir), s = platform::WithSlash(plan.stagedDir);
  struct Names {
    QString target, staged, old, source;
    bool exe;
  };
  QList<Names> files;
  for (const QString& name : plan.files)
    files.push_back({p + name, p + "." + name + ".update", p + OldFileName(name), s + name,
                     name.compare(plan.exeName, Qt::CaseInsensitive) == 0});
  // The staged folder without its trailing slash, quoted, for the final rm -rf.
  const QString q = ShellQuote(s.left(s.size() - 1)), script = ShellQuote(plan.scriptPath);
  QStringList lines;
  lines << "#!/bin/sh"
        << "# Puts the program update in place once the program has ended; written by the program."
        << "# The files replaced are kept as .old; any failure puts every one of them back."
        << "cd / || exit 1";
  // kill -0 only tests that the process exists; the loop polls once a second until the program is
  // gone.
  if (plan.waitForPid > 0)
    lines << QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done").arg(plan.waitForPid);
  // fail() undoes each file by its had flag from step 2: 1 moves the .old back, 0 removes a new
  // file that had no predecessor, unset (the ${hadN-} form) touches only the temporary copy.
  lines << "fail() {";
  for (qsizetype i = 0; i < files.size(); ++i) {
    const Names& f = files[i];
    const QString had = QStringLiteral("\"${had%1-}\"").arg(i);
    lines << "  if [ " + had + " = 1 ]; then mv -f -- " + ShellQuote(f.old) + " " + ShellQuote(f.target) + "; fi";
    lines << "  if [ " + had + " = 0 ]; then rm -f -- " + ShellQuote(f.target) + "; fi";
    lines << "  rm -f -- " + ShellQuote(f.staged);
  }
  lines << "  rm -rf -- " + q << "  rm -f -- " + script << "  exit 1" << "}";
  // 1. Every new file beside its target under a temporary name; nothing is replaced yet. A folder
  // where a file, its .old or its temporary copy belongs cannot be replaced (cp and mv would put
  // the file into it).
  for (const Names& f : files) {
    lines << "if [ -d " + ShellQuote(f.target) + " ] || [ -d " + ShellQuote(f.old) + " ] || [ -d " +
                 ShellQuote(f.staged) + " ]; then fail; fi";
    // The executable gets mode 755, every other file 644; a failed copy or chmod runs fail before
    // any file in the program folder was renamed.
    lines << "cp -- " + ShellQuote(f.source) + " " + ShellQuote(f.staged) + " && chmod " + (f.exe ? "755" : "644") +
                 " -- " + ShellQuote(f.staged) + " || fail";
  }
  // 2. The files replaced keep their old names; 3. the new ones take their places.
  for (qsizetype i = 0; i < files.size(); ++i) {
    const Names& f = files[i];
    const QString target = ShellQuote(f.target), had = "had" + QString::number(i);
    // The flag is set only after the rename succeeded; a dangling link counts as present through
    // -L.
    lines << "if [ -e " + target + " ] || [ -L " + target + " ]; then mv -f -- " + target + " " + ShellQuote(f.old) +
                 " || fail; " + had + "=1; else " + had + "=0; fi";
  }
  for (const Names& f : files) lines << "mv -f -- " + ShellQuote(f.staged) + " " + ShellQuote(f.target) + " || fail";
  // Only the old executable stays (to go back by hand); the other .old files go.
  for (qsizetype i = 0; i < files.size(); ++i)
    if (!files[i].exe)
      lines << "if [ \"$had" + QString::number(i) + "\" = 1 ]; then rm -f -- " + ShellQuote(files[i].old) + "; fi";
  // Reached only when every mv succeeded; like fail, it removes the private folder and the script
  // itself.
  lines << "rm -rf -- " + q << "rm -f -- " + script << "exit 0";
  return lines.join('\n').toUtf8() + '\n';
}

bool WriteSwapScript(const SwapPlan& plan) {
  // QSaveFile writes to a temporary file and renames it on commit, so a half-written script never
  // takes the path.
  QSaveFile f(plan.scriptPath);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(SwapScriptText(plan));
  if (!f.commit()) return false;
  // Owner read, write and execute only, which is mode 0700.
  return QFile::setPermissions(plan.scriptPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

UpdateResult InstallProgramUpdate(const QString& unpackedDir,
                                  const std::function<bool(const QString& scriptPath)>& launchAndQuit,
                                  const QByteArray& publicKey) {
  const AppState& app = App();
  // A key given explicitly replaces the whole list.
  const QList<QByteArray> keys = publicKey.isEmpty() ? TrustedUpdatePublicKeys() : QList<QByteArray>{publicKey};
  const UpdateCheck check =
      CheckUpdate(unpackedDir, app.ExeName, app.Edition, QString::fromLatin1(OSMARA_VERSION), keys);
  // An empty package brings nothing to check.
  if (check.refusal == UpdateRefusal::NotSigned && QDir(unpackedDir).isEmpty()) return UpdateResult::NothingToInstall;
  const auto say = [](const QString& text) {
    ShowTranslatedMessage(text, platform::MsgType::Error, platform::mbOK);
  };
  // An installed program turns away every package, even one that passed, once the empty case is
  // out of the way.
  if (app.Installed) {
    ShowTranslatedMessage(GetUserString(kTable, "STR78"), platform::MsgType::Information, platform::mbOK);
    return UpdateResult::ByPackageManager;
  }
  switch (check.refusal) {
    case UpdateRefusal::None:
      break;
    case UpdateRefusal::WrongEdition:
      say(GetUserString(kTable, "STR75") + " (" + check.manifest.edition + ")");
      return UpdateResult::Refused;
    case UpdateRefusal::NotNewer:
      say(GetUserString(kTable, "STR76") + " (" + check.manifest.version.toString() + ")");
      return UpdateResult::Refused;
    case UpdateRefusal::NotSigned:
    case UpdateRefusal::FileMismatch:
    case UpdateRefusal::NotInstallable:
      // The integrity refusals share one message, with the manifest or file name that failed.
      say(GetUserString(kTable, "STR65") + " (" + check.failedFile + ")");
      return UpdateResult::Refused;
  }
  if (check.files.isEmpty()) return UpdateResult::NothingToInstall;
  if (ShowTranslatedMessage(GetUserString(kTable, "STR41"), platform::MsgType::Warning,
                            platform::mbOK | platform::mbCancel) == platform::mbCancel)
    return UpdateResult::Declined;

  // The bytes checked are the bytes installed: they go into a folder of the program's own first.
  QTemporaryDir privateDir(platform::WithSlash(app.UpdateDir) + kInstallPrefix + "XXXXXX");
  QString failedFile;
  if (!privateDir.isValid()) {
    say(GetUserString(kTable, "STR64") + " " + app.UpdateDir);
    return UpdateResult::CannotWrite;
  }
  // Staging re-verifies each file; on a change since CheckUpdate the update is refused, and
  // privateDir, still auto-removing, is deleted on return.
  if (!StageVerifiedUpdate(check, unpackedDir, privateDir.path(), &failedFile)) {
    say(GetUserString(kTable, "STR65") + " (" + failedFile + ")");
    return UpdateResult::Refused;
  }
  // The script gets a name of its own in the temporary directory ("$" + random + ".sh").
  QString scriptPath;
  {
    // The QTemporaryFile only reserves a unique name: it is removed when the block ends, and
    // WriteSwapScript then creates the script at that path.
    QTemporaryFile name(QDir::tempPath() + "/$XXXXXX.sh");
    name.setAutoRemove(true);
    if (!name.open()) {
      say(GetUserString(kTable, "STR64") + " " + QDir::tempPath());
      return UpdateResult::CannotWrite;
    }
    scriptPath = name.fileName();
  }
  // privateDir.path() lacks the trailing slash stagedDir needs; the current process id makes the
  // script wait for this program to end.
  const SwapPlan plan{app.ProgramDir, platform::WithSlash(privateDir.path()), app.ExeName, check.files,
                      QCoreApplication::applicationPid(), scriptPath};
  if (!WriteSwapScript(plan)) {
    say(GetUserString(kTable, "STR64") + " " + scriptPath);
    return UpdateResult::CannotWrite;
  }
  privateDir.setAutoRemove(false);  // the script's now; it removes the folder when it ends
  // A null launchAndQuit falls back to LaunchSwapScriptAndQuit; on failure the script and the
  // private folder are removed here, since the script never ran to remove them.
  if (!(launchAndQuit ? launchAndQuit(scriptPath) : LaunchSwapScriptAndQuit(scriptPath))) {
    QFile::remove(scriptPath);
    QDir(privateDir.path()).removeRecursively();
    say(GetUserString(kTable, "STR77"));
    return UpdateResult::CannotWrite;
  }
  return UpdateResult::Launched;
}

bool LaunchSwapScriptAndQuit(const QString& scriptPath) {
  if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {scriptPath}, QStringLiteral("/"))) return false;
  // std::_Exit ends at once without destructors or atexit handlers, so none of the program's
  // shutdown runs after the script has started.
  std::_Exit(0);
}
