#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

namespace platform {

// One running instance of any edition: a lock file named after the program's mutex in the
// run-time directory. A lock left behind by a process that has died does not block.
class InstanceLock {
 public:
  explicit InstanceLock(const QString& name = QStringLiteral("VANTIS2000"));
  // True when this process now holds the lock; false when another live process holds it.
  bool TryAcquire();
  void Release();
  QString Path() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace platform
