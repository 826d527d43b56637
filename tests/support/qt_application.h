#pragma once
// The one Qt application object of a test or benchmark program, made at the
// first call (set the platform and the like before it): a QCoreApplication,
// or a QApplication for windows.

#include <string>

namespace test_support {

template <class Application>
Application& qt_application(const char* program_name) {
  static std::string name = program_name;
  static int argc = 1;
  static char* argv[] = {name.data(), nullptr};
  // Never destroyed: Qt's own statics may already be gone when the program ends.
  static auto* app = new Application(argc, argv);
  return *app;
}

}  // namespace test_support
