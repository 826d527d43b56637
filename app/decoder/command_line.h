#pragma once
// The decoder window's command line:
//   tapir1-decoder [options] [CAPTURE]
// A CAPTURE is loaded at start as "Open .KSS file" loads a chosen file.
// --help and --version answer without a display.

#include <QStringList>
#include <optional>
#include <ostream>
#include <string>

namespace decoder_cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 2;

struct CommandLine {
  // Set when the program ends at once with it: help, version or a usage error.
  std::optional<int> exit_status;
  // The capture to load at start: its bytes as given.
  std::optional<std::string> capture;
};

// Before the application object exists (so without a display): answers
// --help and --version when the line reads whole, and gives the exit status.
// Nothing when the line holds options of Qt's own (-platform, -style...) or
// errors: read_command_line tells them once Qt has taken its options out.
std::optional<int> answer_help_or_version(const QStringList& arguments, std::ostream& out);

// The whole line, once the application object has taken out its own options.
// `arguments` start with the program's name, as platform::arguments_from_argv
// gives them. Help and version go to `out`, usage errors in one line to `err`.
CommandLine read_command_line(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace decoder_cli
