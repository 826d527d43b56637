/*
 * Describes tapir1-station to window_cli's command-line readers: the program's name, its
 * description text and the help for the CAPTURE argument.
 */
#include "app/station/command_line.h"

namespace station_cli {

// Designated initializers name each field; a Program field not named here keeps its default or is
// value-initialized.
const window_cli::Program kProgram = {
    .name = "tapir1-station",
    .description =
        "The ground station's window for the cubesat VozezAroroze-1 (AX.25 call sign\n"
        "TAPIR1): every frame of a KISS capture file (.kss) in a table, the selected\n"
        "beacon in detail, and battery voltage, current and temperature in plots.\n"
        "A CAPTURE named here, or a file dropped on the window, is opened as\n"
        "File > Open opens a chosen file. Qt's own options (-platform, -display,\n"
        "-style, ...) are taken as well; --help-all lists the general ones.\n"
        "Exit status: 0 when the window is closed, 2 for a usage error.",
    .capture_help = "KISS capture file to open at start.",
};

}  // namespace station_cli
