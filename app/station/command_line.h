#pragma once
// The station window's command line:
//   tapir1-station [options] [CAPTURE]

#include <QStringList>
#include <optional>
#include <ostream>

#include "app/window_cli/window_command_line.h"

namespace station_cli {

using window_cli::CommandLine;
using window_cli::kExitSuccess;
using window_cli::kExitUsage;

extern const window_cli::Program kProgram;

inline std::optional<int> answer_help_or_version(const QStringList& arguments, std::ostream& out) {
  return window_cli::answer_help_or_version(kProgram, arguments, out);
}

inline CommandLine read_command_line(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  return window_cli::read_command_line(kProgram, arguments, out, err);
}

}  // namespace station_cli
