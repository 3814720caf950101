/*
 * Spins a local event loop, checking the condition every 5 ms until it holds or time runs out.
 */
#include "support/wait_for.h"

#include <QEventLoop>
#include <QTimer>

bool WaitFor(const std::function<bool()>& done, int ms) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}
