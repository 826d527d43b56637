// The station window program: a capture named on the command line is opened
// once the window shows.

#include <QApplication>
#include <QTimer>
#include <iostream>

#include "app/station/command_line.h"
#include "app/station/station_window.h"
#include "platform/toolkit/file_names.h"

int main(int argc, char** argv) {
  // Help and version need no display.
  if (const auto status = window_cli::answer_help_or_version(station_cli::kProgram,
                                                              platform::arguments_from_argv(argc, argv), std::cout)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("tapir1"));
  QApplication::setApplicationName(QStringLiteral("tapir1-station"));
  QApplication::setApplicationVersion(QStringLiteral(TAPIR_VERSION));
  // The desktop entry's id (packaging/desktop), so that the desktop shows its icon and name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tapir1"));
  const window_cli::CommandLine command_line =
      window_cli::read_command_line(station_cli::kProgram, platform::arguments_from_argv(argc, argv), std::cout,
                                    std::cerr);
  if (command_line.exit_status) return *command_line.exit_status;

  station_app::StationWindow window;
  window.show();
  if (command_line.capture) {
    const QString path = platform::qstring_from_file_name(*command_line.capture);
    QTimer::singleShot(0, &window, [&window, path] { window.openCapture(path); });
  }
  return QApplication::exec();
}
