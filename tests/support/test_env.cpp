/*
 * Isolates a test program's directories and environment, provides per-test temporary program
 * directories, and sets environment variables that are restored at scope end.
 */
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void IsolateTestEnvironment() {
  // Static, so the directories stay for the whole program run.
  static QTemporaryDir root;
  const QString base = root.path() + '/';
  for (const char* sub : {"config", "runtime", "windows"}) QDir().mkpath(base + sub);
  // The XDG base directory rules want a run-time directory open to its owner only.
  QFile::setPermissions(base + "runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("XDG_CONFIG_HOME", (base + "config").toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", (base + "runtime").toLocal8Bit());
  qputenv("OSMARA_WINDOWS_DIR", (base + "windows").toLocal8Bit());
  qputenv("OSMARA_COUNTRY", "49");
}

TempDir::TempDir() = default;

QString TempDir::path() const { return dir_.path() + '/'; }

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
  const QString full = path() + name;
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  // If the file cannot be opened, nothing is written, yet the path is still returned.
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  return full;
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
  if (value.isNull()) qunsetenv(name);
  else qputenv(name, value);
}

ScopedEnv::~ScopedEnv() {
  if (had_) qputenv(name_, old_);
  else qunsetenv(name_);
}
