#pragma once
// The Qt application of a link test program, and waiting on its event loop
// for something to happen.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

#include "tests/support/qt_application.h"

namespace link_test {

inline QCoreApplication& application() {
  return test_support::qt_application<QCoreApplication>("link_test");
}

// Runs the event loop until `done` holds or `limit` has passed; whether it holds.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  application();
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limit.count()) return false;
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Runs the event loop for `time`, whatever happens.
inline void run_for(std::chrono::milliseconds time) {
  QElapsedTimer clock;
  clock.start();
  wait_until([&] { return clock.elapsed() >= time.count(); }, time + std::chrono::seconds(1));
}

}  // namespace link_test
