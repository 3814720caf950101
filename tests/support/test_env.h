#pragma once
#include <QString>
#include <QTemporaryDir>

// Every test program runs with its own configuration, run-time and "Windows" directories, so
// that nothing a test does touches the user's files or another test program's lock.
void IsolateTestEnvironment();

// A temporary program directory for one test.
class TempDir {
 public:
  TempDir();
  QString path() const;  // ends in '/'
  QString file(const QString& name) const { return path() + name; }
  // Writes `bytes` to `name` (creating parent directories) and returns the full path.
  QString write(const QString& name, const QByteArray& bytes) const;

 private:
  QTemporaryDir dir_;
};

// Sets an environment variable (a null value unsets it) until the end of the scope, then puts
// back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};
