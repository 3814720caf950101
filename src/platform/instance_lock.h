#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

// One running instance of any edition: a lock file named after the program's mutex in the
// run-time directory. Only a running process that holds the lock keeps others out: a lock left
// behind by a process that has died, or a lock file without an owner in it (cut short, zeroed),
// is taken over.
class InstanceLock {
 public:
  enum class Result {
    Acquired,               // this process holds the lock now
    HeldByRunningInstance,  // another running process holds it
    Unavailable,            // no lock can be made here at all (see the reason)
  };

  explicit InstanceLock(const QString& name = QStringLiteral("VANTIS2000"));
  // Takes the lock. The run-time directory is made when missing (mode 0700) and must be a
  // directory of this user. `reason` says why, when the result is Unavailable.
  Result Acquire(QString* reason = nullptr);
  void Release();
  QString Path() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace platform
