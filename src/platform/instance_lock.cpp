#include "platform/instance_lock.h"

#include <QDir>

#include "platform/platform.h"

namespace platform {

InstanceLock::InstanceLock(const QString& name) : path_(RuntimeDirectory() + name + ".lock") {}

bool InstanceLock::TryAcquire() {
  QDir().mkpath(RuntimeDirectory());
  lock_ = std::make_unique<QLockFile>(path_);
  // Never age a lock out by time: it is stale only when its process is gone.
  lock_->setStaleLockTime(0);
  return lock_->tryLock(0);
}

void InstanceLock::Release() {
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace platform
