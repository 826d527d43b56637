// The decoder's window program: creates the three windows and runs the event
// loop; a capture named on the command line is loaded once the window shows.

#include <QApplication>
#include <iostream>

#include "app/decoder/command_line.h"
#include "platform/toolkit/exception_box.h"
#include "platform/toolkit/file_names.h"
#include "platform/toolkit/open_dialog.h"
#include "platform/toolkit/windows.h"
#include "ui/application.h"

int main(int argc, char** argv) {
  // Help and version need no display.
  if (const auto status = window_cli::answer_help_or_version(decoder_cli::kProgram,
                                                              platform::arguments_from_argv(argc, argv), std::cout)) {
    return *status;
  }
  QApplication application(argc, argv);  // takes Qt's own options out of argv
  // Ties the window to its installed desktop entry (icon and name on Wayland).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tapir1Decoder"));
  const window_cli::CommandLine command_line =
      window_cli::read_command_line(decoder_cli::kProgram, platform::arguments_from_argv(argc, argv), std::cout,
                                    std::cerr);
  if (command_line.exit_status) return *command_line.exit_status;

  platform::QtExceptionBox exception_box(platform::application_title(argc > 0 ? argv[0] : "tapir1-decoder"));
  platform::QtOpenDialog open_dialog;

  ui::Windows windows(open_dialog, exception_box);
  platform::centre_on_screen(*windows.Form1);
  windows.Form1->show();
  if (command_line.capture) windows.Form1->post_open_capture(*command_line.capture);
  return QApplication::exec();
}
