#pragma once
// The application object of the benchmarks of windows, on the offscreen
// platform unless the caller chose another one.

#include <QApplication>
#include <cstdlib>

namespace bench_support {

inline QApplication& offscreen_application() {
  static int argc = 1;
  static char name[] = "tapir_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static auto* app = new QApplication(argc, argv);  // never destroyed, as Qt's statics may be gone
  return *app;
}

}  // namespace bench_support
