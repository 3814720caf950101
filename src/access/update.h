#pragma once
// Installing a program update that arrived as a package.
//
// Each update package is unpacked into a fresh, empty folder of its own in the update directory
// (NewUpdateFolder), so nothing an earlier update left behind is ever checked or installed with
// it, and no leftover can stand in a later update's way.
//
// Authenticity: the update carries one signed manifest (base/update_manifest.h) naming its
// edition, its version and every file with size and SHA-256. The update is installed only when
// the manifest's signature verifies against a key the program trusts, the edition is the running
// one, the version is above the running program's, every file listed is there with that size and
// hash, and each is a file the program installs (the executable under the name the program was
// started with, and ".txt", ".dll", ".pdf", ".chm" files). Only the files listed are installed.
//
// Keys: the program trusts the weather service's key (set when the program is built). The demo
// service's key, whose secret half is public, is trusted only by a build configured to trust it,
// or in a program directory the demo's install script laid out (the marker file
// kDemoProgramDirMarker beside the program) whose data directory is not the program directory or
// above it, so that nothing unpacked among the data can switch it on.
//
// The swap: the verified bytes are copied into a private folder first; the running program cannot
// replace itself, so it writes a POSIX shell script, starts it detached and ends. The script waits
// until the program's process is gone, copies every file beside its target under a temporary
// name, renames each file it replaces to its ".old" name and the new files into place. Any
// failure puts every replaced file back from its ".old" and removes the new ones, so the program
// stays as it was. Every path in the script is one single-quoted word, whatever blanks, quotes or
// dollar signs it holds.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "base/update_manifest.h"
#include "base/edition.h"

// The weather service's public key (32 bytes), and the demo service's.
QByteArray ServiceUpdatePublicKey();
QByteArray DemoServiceUpdatePublicKey();
// The file scripts/install-program puts beside the program in a demo program directory.
inline constexpr char kDemoProgramDirMarker[] = "demo-service";
// Whether this build trusts the demo key everywhere (configured with OSMARA_TRUST_DEMO_UPDATE_KEY).
bool DemoUpdateKeyTrustedEverywhere();
// Whether the demo key is trusted: a build that asks for it, or a demo program directory
// `programDir` whose data directory `dataDir` is neither the program directory nor above it.
bool DemoUpdateKeyTrusted(const QString& programDir, const QString& dataDir);
// The keys an update manifest may be signed with, for the program directories in force.
QList<QByteArray> TrustedUpdatePublicKeys();

// The name a replaced file keeps: a trailing ".exe" (any case) is replaced by ".old", any other
// name gets ".old" appended ("osmara" -> "osmara.old").
QString OldFileName(const QString& name);

// Whether the program installs a file of this name: the executable `exeName` (letter case
// ignored) and files ending in ".txt", ".dll", ".pdf" or ".chm".
bool IsInstallableUpdateFile(const QString& name, const QString& exeName);
// `names` in the order they are installed: the executable, then the ".txt", ".dll", ".pdf" and
// ".chm" files (each kind in the given order). Names the program does not install are left out.
QStringList UpdateInstallOrder(const QStringList& names, const QString& exeName);

enum class UpdateRefusal {
  None,
  NotSigned,       // no manifest, an unreadable one, or no trusted signature over it
  FileMismatch,    // a listed file is missing or differs in size or hash
  NotInstallable,  // a listed file is not one the program installs
  WrongEdition,
  NotNewer,
};

struct UpdateCheck {
  UpdateRefusal refusal = UpdateRefusal::NotSigned;
  bool ok() const { return refusal == UpdateRefusal::None; }
  UpdateManifest manifest;  // as signed (valid once the signature held)
  QStringList files;        // the files to install, in install order
  QString failedFile;       // what broke the check: the manifest or a file named in it
};

// The manifest in `dir`: signed by one of `keys`, and every file it lists present in `dir` with
// its size and hash.
UpdateCheck VerifyUpdateFolder(const QString& dir, const QList<QByteArray>& keys);
// VerifyUpdateFolder, and the update fits this program: edition `edition`, a version above
// `runningVersion`, only files the program installs (the executable is `exeName`).
UpdateCheck CheckUpdate(const QString& dir, const QString& exeName, TEdition edition, const QString& runningVersion,
                        const QList<QByteArray>& keys);

// Copies the files of a passed check from `dir` into `privateDir`. Each file is read once, its
// bytes checked against the manifest and those very bytes written. False (with the file) when one
// has changed since the check or cannot be written.
bool StageVerifiedUpdate(const UpdateCheck& check, const QString& dir, const QString& privateDir, QString* failedFile);

// Removes the folders of earlier updates from `updateDir` (as far as it can) and makes a new,
// empty one for the next package. Empty when none can be made.
QString NewUpdateFolder(const QString& updateDir);

struct SwapPlan {
  QString programDir;  // ends in '/'
  QString stagedDir;   // the private folder with the verified files; ends in '/'
  QString exeName;
  QStringList files;   // in install order
  qint64 waitForPid = 0;  // 0: do not wait
  QString scriptPath;
};
// The script's text, and writing it (mode 0700). The script removes the private folder and
// itself at its end, whether it succeeded or not; it exits 0 only when every file is in place.
QByteArray SwapScriptText(const SwapPlan& plan);
bool WriteSwapScript(const SwapPlan& plan);
// A word for the shell that stands for `text` exactly.
QString ShellQuote(const QString& text);

// ByPackageManager: an installed program (bin/ and share/osmara) is replaced by the system's
// package manager, never by an update package.
enum class UpdateResult { NothingToInstall, Refused, Declined, CannotWrite, Launched, ByPackageManager };

// Checks the update unpacked into `unpackedDir`, asks the user (STR41, OK/Cancel) and on OK
// copies the verified files into a private folder, writes the swap script into the temporary
// directory and hands it to `launchAndQuit`, which starts it and ends the program. A refused
// update shows why; after Cancel nothing more happens; when anything before the hand-over fails,
// or the script cannot be started (`launchAndQuit` returns false), the program says so and runs
// on as before. `publicKey` empty: TrustedUpdatePublicKeys(); else that key alone.
UpdateResult InstallProgramUpdate(const QString& unpackedDir,
                                  const std::function<bool(const QString& scriptPath)>& launchAndQuit,
                                  const QByteArray& publicKey = {});
// Starts the script detached (working directory "/") and leaves at once with exit code 0, without
// the program's normal closing steps. Returns false, and the program runs on, when it cannot be
// started.
bool LaunchSwapScriptAndQuit(const QString& scriptPath);
