#pragma once
// The hourglass while something slow runs on the user-interface thread: set for the lifetime of
// the object, restored also when the work ends early.
#include <QGuiApplication>

namespace platform {

class BusyCursor {
 public:
  BusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      set_ = true;
    }
  }
  ~BusyCursor() {
    if (set_) QGuiApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool set_ = false;
};

}  // namespace platform
