#pragma once
// The station window's command line:
//   tapir1-station [options] [CAPTURE]
// --help and --version answer without a display.

#include <QStringList>
#include <optional>
#include <ostream>
#include <string>

namespace station_cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitUsage = 1;

struct CommandLine {
  std::optional<int> exit_status;      // set when the program ends at once
  std::optional<std::string> capture;  // the capture to open at start, its bytes as given
};

// Before the application object exists: answers --help and --version when
// the line reads whole. Nothing otherwise (Qt's own options are read later).
std::optional<int> answer_help_or_version(const QStringList& arguments, std::ostream& out);

// The whole line, once the application object has taken out its own options.
CommandLine read_command_line(const QStringList& arguments, std::ostream& out, std::ostream& err);

}  // namespace station_cli
