#pragma once
// The decoder window's command line:
//   tapir1-decoder [options] [CAPTURE]
// A CAPTURE is loaded at start as "Open .KSS file" loads a chosen file.
// Read with window_cli::answer_help_or_version and window_cli::read_command_line.

#include "app/window_cli/window_command_line.h"

namespace decoder_cli {

extern const window_cli::Program kProgram;

}  // namespace decoder_cli
