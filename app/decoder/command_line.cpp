/*
 * Describes tapir1-decoder to window_cli's command-line readers: the program's name, its
 * description text and the help for the CAPTURE argument.
 */
#include "app/decoder/command_line.h"

namespace decoder_cli {

// Adjacent literals join into one description string, and each ends in \n, so the text keeps its
// line breaks as written.
const window_cli::Program kProgram = {
    .name = "tapir1-decoder",
    .description =
        "Shows the telemetry beacons of the cubesat VozezAroroze-1 (AX.25 call sign\n"
        "TAPIR1) decoded, one frame at a time, from a KISS capture file (.kss), and\n"
        "writes the satellite's frames as a .HEX file of hex lines.\n"
        "A CAPTURE named here, or a file dropped on the window, is loaded as\n"
        "File > Open .KSS file loads a chosen file. Qt's own options (-platform,\n"
        "-display, -style, ...) are taken as well; --help-all lists the general ones.\n"
        "Exit status: 0 when the window is closed, 2 for a usage error.",
    .capture_help = "KISS capture file to load at start.",
};

}  // namespace decoder_cli
