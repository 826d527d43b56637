#pragma once
// The command line of a window program:
//   PROGRAM [options] [CAPTURE]
// A CAPTURE is opened at start as the program's Open command opens a chosen
// file. --help and --version answer without a display; Qt's own options
// (-platform, -style...) are left to the application object.

#include <QStringList>
#include <optional>
#include <ostream>
#include <string>

namespace window_cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;

struct Program {
  const char* name;          // as installed: "tapir1-decoder"
  const char* description;   // the help's paragraph, lines of at most 80 characters
  const char* capture_help;  // what the CAPTURE argument does
};

struct CommandLine {
  // Set when the program ends at once with it: help, version or a usage error.
  std::optional<int> exit_status;
  // The capture to open at start: its bytes as given.
  std::optional<std::string> capture;
};

// Before the application object exists (so without a display): answers
// --help and --version when the line reads whole, and gives the exit status.
// Nothing when the line holds options of Qt's own (-platform, -style...) or
// errors: read_command_line tells them once Qt has taken its options out.
std::optional<int> answer_help_or_version(const Program& program, const QStringList& arguments, std::ostream& out);

// `arguments` start with the program's name, as platform::arguments_from_argv
// gives them. Help and version go to `out`, usage errors in one line to `err`.
CommandLine read_command_line(const Program& program, const QStringList& arguments, std::ostream& out,
                              std::ostream& err);

}  // namespace window_cli
