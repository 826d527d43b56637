#pragma once
// Live reception for the batch decoder:
//   tapir1-decode --listen kiss://HOST:PORT [--record FILE] [--format F] [--all-frames]
//                 [--sids URL --norad ID --callsign CALL --lat DEG --lon DEG]
// connects to a software TNC and prints each beacon of the satellite as it
// arrives, one record flushed per frame, in the formats of the captures and
// exactly as decoding the recording would print it; the connection's state
// goes to standard error. Runs in the application's event loop until SIGINT
// or SIGTERM, which end it with status 0 and the recording closed.

#include <QCommandLineParser>
#include <QString>
#include <optional>
#include <ostream>

#include "app/decode/output_format.h"
#include "link/sids_forwarder.h"
#include "link/tnc_address.h"

namespace decode_cli {

struct ListenOptions {
  live::TncAddress tnc;
  QString record_path;  // empty: nothing is recorded
  bool all_frames = false;
  std::optional<live::SidsSettings> sids;  // empty: nothing is forwarded
};

// Adds --listen and the options that go with it.
void add_listen_options(QCommandLineParser& parser);

// The live reception that the parsed command line asks for; none when it asks
// for none. A usage error (an option of live reception without --listen, a
// capture with it, a bad address or SiDS setting) is printed and sets
// `exit_status`.
std::optional<ListenOptions> read_listen_options(const QCommandLineParser& parser, std::ostream& err,
                                                 std::optional<int>& exit_status);

// Listens until stopped by a signal. Returns 0 then; 1 when the recording
// cannot be opened or the output cannot be written.
int run_listen_command(const ListenOptions& options, Format format, std::ostream& out, std::ostream& err);

}  // namespace decode_cli
