#include "platform/instance_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

// The run-time directory as a place for the lock: made when missing, a real directory of this
// user, writable by nobody else (a directory others can write to lets them plant a lock).
bool PrepareDirectory(const QString& dir, QString* reason) {
  const QByteArray native = QFile::encodeName(dir);
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0) {
    if (errno != ENOENT || !QDir().mkpath(dir) || ::chmod(native.constData(), 0700) != 0 ||
        ::lstat(native.constData(), &st) != 0) {
      *reason = dir + ": " + QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
  }
  if (!S_ISDIR(st.st_mode)) {
    *reason = dir + ": not a directory";
    return false;
  }
  if (st.st_uid != ::getuid()) {
    *reason = dir + ": belongs to another user";
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) && ::chmod(native.constData(), 0700) != 0) {
    *reason = dir + ": writable by other users";
    return false;
  }
  return true;
}

}  // namespace

InstanceLock::InstanceLock(const QString& name) : path_(RuntimeDirectory() + name + ".lock") {}

InstanceLock::Result InstanceLock::Acquire(QString* reason) {
  QString why;
  Result result = Result::Unavailable;
  if (PrepareDirectory(QFileInfo(path_).path(), &why)) {
    lock_ = std::make_unique<QLockFile>(path_);
    // Never age a lock out by time: it is stale only when its process is gone.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
      result = Result::Acquired;
    } else if (lock_->error() != QLockFile::LockFailedError) {
      why = path_ + ": cannot be created";
    } else {
      qint64 pid = 0;
      QString host, app;
      // A lock file that names no process was cut short or damaged: nobody can prove it is
      // running. It is removed only when no process has it locked (the holder keeps a lock on
      // it from the moment it makes it) and it is not just being written.
      const bool ownerless = !lock_->getLockInfo(&pid, &host, &app) &&
                             QFileInfo(path_).lastModified().msecsTo(QDateTime::currentDateTime()) > 2000;
      result = ownerless && lock_->removeStaleLockFile() && lock_->tryLock(0) ? Result::Acquired
                                                                              : Result::HeldByRunningInstance;
    }
  }
  if (result != Result::Acquired) lock_.reset();
  if (reason) *reason = why;
  return result;
}

void InstanceLock::Release() {
  if (lock_) lock_->unlock();
  lock_.reset();
}

}  // namespace platform
