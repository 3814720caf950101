/*
 * Starts a program from the build directory under the offscreen platform and waits for it,
 * collecting its exit code and both output streams.
 */
#include "support/process.h"

#include <QProcess>

ProcessResult RunBuiltProgram(const QString& name, const QStringList& args, const QProcessEnvironment& extraEnv,
                              int timeoutMs) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Values in extraEnv override the inherited environment.
  for (const QString& k : extraEnv.keys()) env.insert(k, extraEnv.value(k));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(OSMARA_BINARY_DIR) + "/" + name, args);
  ProcessResult r;
  // On timeout the process is killed and reaped, and the result keeps exitCode −1 and empty
  // output.
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  // A crash counts as exit code −1.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}
