#pragma once
// The station window's command line:
//   tapir1-station [options] [CAPTURE]
// Read with window_cli::answer_help_or_version and window_cli::read_command_line.

#include "app/window_cli/window_command_line.h"

namespace station_cli {

extern const window_cli::Program kProgram;

}  // namespace station_cli
