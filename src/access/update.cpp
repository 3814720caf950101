#include "access/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdlib>
#include <sodium.h>

#include "base/app_state.h"
#include "base/translation.h"
#include "platform/platform.h"

namespace {

const QString kTable = QStringLiteral("TFmailer");

QByteArray ReadAll(const QString& path, bool* ok) {
  QFile f(path);
  *ok = f.open(QIODevice::ReadOnly);
  return *ok ? f.readAll() : QByteArray();
}

}  // namespace

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
  if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
  if (sodium_init() < 0) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                     reinterpret_cast<const unsigned char*>(data.constData()),
                                     static_cast<unsigned long long>(data.size()),
                                     reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QString OldExecutableName(const QString& exeName) {
  if (exeName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) return exeName.left(exeName.size() - 4) + ".old";
  return exeName + ".old";
}

QStringList UpdateInstallFiles(const QString& updateDir, const QString& exeName) {
  QStringList files;
  const QString exe = platform::FindFileNoCase(updateDir, exeName);
  if (!exe.isEmpty()) files << QFileInfo(exe).fileName();
  for (const char* ext : {"*.txt", "*.dll", "*.pdf", "*.chm"})
    for (const QString& name : platform::ListMatching(updateDir, QString::fromLatin1(ext)))
      if (!files.contains(name)) files << name;
  return files;
}

UpdateCheck CheckUpdateSignatures(const QString& updateDir, const QString& exeName, const QByteArray& publicKey) {
  UpdateCheck check;
  check.files = UpdateInstallFiles(updateDir, exeName);
  for (const QString& name : check.files) {
    const QString sigPath = platform::FindFileNoCase(updateDir, name + ".sig");
    bool dataOk = false, sigOk = false;
    const QByteArray data = ReadAll(platform::WithSlash(updateDir) + name, &dataOk);
    const QByteArray signature = sigPath.isEmpty() ? QByteArray() : ReadAll(sigPath, &sigOk);
    if (!dataOk || !sigOk || !VerifyUpdateSignature(data, signature, publicKey)) {
      check.failedFile = name;
      return check;
    }
  }
  check.ok = true;
  return check;
}

QString ShellQuote(const QString& text) {
  QString quoted = text;
  quoted.replace('\'', QLatin1String("'\\''"));
  return '\'' + quoted + '\'';
}

QByteArray SwapScriptText(const SwapPlan& plan) {
  const QString p = platform::WithSlash(plan.programDir), u = platform::WithSlash(plan.updateDir);
  QStringList lines;
  lines << "#!/bin/sh"
        << "# Puts the program update in place once the program has ended; written by the program."
        << "cd / || exit 1";
  if (plan.waitForPid > 0)
    lines << QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done").arg(plan.waitForPid);
  for (const QString& name : plan.files) {
    const QString target = p + name, staged = p + "." + name + ".update";
    if (name.compare(plan.exeName, Qt::CaseInsensitive) == 0) {
      // The old executable stays as .old; the new one is complete before it takes the name.
      const QString old = p + OldExecutableName(plan.exeName);
      lines << "rm -f -- " + ShellQuote(old);
      lines << "if [ -e " + ShellQuote(p + plan.exeName) + " ]; then cp -p -- " + ShellQuote(p + plan.exeName) + " " +
                   ShellQuote(old) + " || exit 1; fi";
      lines << "cp -- " + ShellQuote(u + name) + " " + ShellQuote(staged) + " && chmod 755 -- " + ShellQuote(staged) +
                   " && mv -f -- " + ShellQuote(staged) + " " + ShellQuote(p + plan.exeName) + " || { rm -f -- " +
                   ShellQuote(staged) + "; exit 1; }";
    } else {
      lines << "cp -- " + ShellQuote(u + name) + " " + ShellQuote(staged) + " && mv -f -- " + ShellQuote(staged) +
                   " " + ShellQuote(target) + " || rm -f -- " + ShellQuote(staged);
    }
  }
  lines << "rm -f -- " + ShellQuote(plan.scriptPath);
  return lines.join('\n').toUtf8() + '\n';
}

bool WriteSwapScript(const SwapPlan& plan) {
  QSaveFile f(plan.scriptPath);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(SwapScriptText(plan));
  if (!f.commit()) return false;
  return QFile::setPermissions(plan.scriptPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

UpdateResult InstallProgramUpdate(const std::function<void(const QString& scriptPath)>& launchAndQuit,
                                  const QByteArray& publicKey) {
  const AppState& app = App();
  const UpdateCheck check =
      CheckUpdateSignatures(app.UpdateDir, app.ExeName, publicKey.isEmpty() ? TrustedUpdatePublicKey() : publicKey);
  if (check.files.isEmpty()) return UpdateResult::NothingToInstall;
  if (!check.ok) {
    ShowTranslatedMessage(GetUserString(kTable, "STR65") + " (" + check.failedFile + ")", platform::MsgType::Error,
                          platform::mbOK);
    return UpdateResult::Refused;
  }
  if (ShowTranslatedMessage(GetUserString(kTable, "STR41"), platform::MsgType::Warning,
                            platform::mbOK | platform::mbCancel) == platform::mbCancel)
    return UpdateResult::Declined;
  // The script gets a name of its own in the temporary directory ("$" + random + ".sh").
  QString scriptPath;
  {
    QTemporaryFile name(QDir::tempPath() + "/$XXXXXX.sh");
    name.setAutoRemove(true);
    if (!name.open()) return UpdateResult::CannotWrite;
    scriptPath = name.fileName();
  }
  SwapPlan plan{app.ProgramDir, app.UpdateDir, app.ExeName, check.files, QCoreApplication::applicationPid(),
                scriptPath};
  if (!WriteSwapScript(plan)) {
    ShowTranslatedMessage(GetUserString(kTable, "STR64") + " " + scriptPath, platform::MsgType::Error, platform::mbOK);
    return UpdateResult::CannotWrite;
  }
  if (launchAndQuit) launchAndQuit(scriptPath);
  else LaunchSwapScriptAndQuit(scriptPath);
  return UpdateResult::Launched;
}

void LaunchSwapScriptAndQuit(const QString& scriptPath) {
  QProcess::startDetached(QStringLiteral("/bin/sh"), {scriptPath}, QStringLiteral("/"));
  std::_Exit(0);
}
