#pragma once
// Installing a program update that arrived as a package and was unpacked into the update
// directory.
//
// Authenticity: every file the update would put into the program directory must come with a
// detached Ed25519 signature in a file of the same name plus ".sig" (the 64 signature bytes, as
// libsodium's crypto_sign_detached writes them), made with the weather service's secret key and
// verified against the public key built into this program (TrustedUpdatePublicKey). One missing
// or bad signature refuses the whole update: nothing is replaced and the files stay where they are.
//
// The swap: the running program cannot replace itself, so it writes a POSIX shell script, starts
// it detached and ends. The script waits until the program's process is gone, keeps the old
// executable as "<name>.old", and brings each new file in under a temporary name first and renames
// it into place, so the program directory never holds a half-copied executable. Every path in the
// script is one single-quoted word, whatever blanks, quotes or dollar signs it holds.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The public key (32 bytes) that update signatures must verify against.
QByteArray TrustedUpdatePublicKey();
// Ed25519 check of a detached signature.
bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// The name the old executable keeps: a trailing ".exe" (any case) is replaced by ".old", any other
// name gets ".old" appended ("osmara" -> "osmara.old").
QString OldExecutableName(const QString& exeName);

// Names (as found in `updateDir`) of the files the update installs, in this order: the executable
// `exeName` (when the update has one), then the files ending in ".txt", ".dll", ".pdf", ".chm".
QStringList UpdateInstallFiles(const QString& updateDir, const QString& exeName);

struct UpdateCheck {
  bool ok = false;
  QStringList files;   // what would be installed
  QString failedFile;  // the first file whose signature is missing or wrong
};
UpdateCheck CheckUpdateSignatures(const QString& updateDir, const QString& exeName, const QByteArray& publicKey);

struct SwapPlan {
  QString programDir;  // ends in '/'
  QString updateDir;   // ends in '/'
  QString exeName;
  QStringList files;   // from UpdateInstallFiles
  qint64 waitForPid = 0;  // 0: do not wait
  QString scriptPath;
};
// The script's text, and writing it (mode 0700). The script deletes itself at its end.
QByteArray SwapScriptText(const SwapPlan& plan);
bool WriteSwapScript(const SwapPlan& plan);
// A word for the shell that stands for `text` exactly.
QString ShellQuote(const QString& text);

enum class UpdateResult { NothingToInstall, Refused, Declined, CannotWrite, Launched };

// Checks the update in UpdateDir, asks the user (STR41, OK/Cancel) and on OK writes the swap script
// into the temporary directory and hands it to `launchAndQuit`, which starts it and ends the
// program. A refused update shows why; after Cancel nothing more happens.
// `publicKey` empty: TrustedUpdatePublicKey().
UpdateResult InstallProgramUpdate(const std::function<void(const QString& scriptPath)>& launchAndQuit,
                                  const QByteArray& publicKey = {});
// Starts the script detached (working directory "/") and leaves at once with exit code 0, without
// the program's normal closing steps.
void LaunchSwapScriptAndQuit(const QString& scriptPath);
