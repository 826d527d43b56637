/*
 * Runs the batch decoder. parse_options turns the command line into Options or an exit status.
 * run_decode_command then hands live reception to the listen command, sends passes to
 * report_passes, or decodes each capture in turn through one OutputFormat over a shared
 * OutputBuffer. Each capture's error goes to err only after the frames already buffered are
 * flushed, so a message follows the output it ends. A failing capture sets the status to 1, but
 * the loop goes on to the next capture, and finish flushes last.
 */
#include "app/decode/decode_command.h"

#include <QCommandLineParser>

#include "app/decode/frame_decoding.h"
#include "app/decode/listen_command.h"
#include "app/decode/loaded_capture.h"
#include "app/decode/output_format.h"
#include "app/decode/pass_report.h"
#include "capture/hex_export.h"
#include "platform/runtime/caption.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "platform/toolkit/file_names.h"

namespace decode_cli {

namespace {

constexpr const char* kProgram = "tapir1-decode";

// Every message on err starts with the program's name and a colon.
std::ostream& complain(std::ostream& err) { return err << kProgram << ": "; }

// Text for the terminal goes out in the local 8-bit encoding.
void write_text(std::ostream& out, const QString& text) { out << text.toLocal8Bit().toStdString(); }

// When listen is set, parse_options returns before reading the hex path, the captures and the
// passes, so those stay at their defaults.
struct Options {
  Format format = Format::text;
  QString hex_path;  // empty: no .HEX file
  QStringList captures;
  std::optional<ListenOptions> listen;  // live reception instead of captures
  std::optional<telemetry::PassOptions> passes;  // a summary by pass instead of the frames
};

// Reads the command line; on help, version or a usage error, `exit_status` is set.
Options parse_options(const QStringList& arguments, std::ostream& out, std::ostream& err, std::optional<int>& exit_status) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Decodes every beacon of the cubesat TAPIR1 in KISS capture files (.kss), or live from a TNC, "
      "for terminals, spreadsheets and scripts.\n"
      "Exit status: 0 every capture read whole (or --listen stopped by a signal), 1 a capture could not be opened "
      "or read, 2 usage error.");
  const QCommandLineOption help_option = parser.addHelpOption();
  const QCommandLineOption version_option = parser.addVersionOption();
  const QCommandLineOption format_option(
      "format", "Output format: text (default), csv (RFC 4180, exact values) or jsonl (one JSON object a line).",
      "text|csv|jsonl", "text");
  const QCommandLineOption hex_option("hex", "Also write the capture's .HEX file (its satellite frames, unescaped) to FILE.",
                                      "FILE");
  const QCommandLineOption passes_option(
      "passes", "Print each capture's passes (start, end, frames, beacons, duplicates, beacons missing) "
                "instead of its frames.");
  const QCommandLineOption silence_option(
      "silence", "With --passes: a silence longer than MINUTES starts a new pass (default 10).", "MINUTES", "10");
  parser.addOption(format_option);
  parser.addOption(hex_option);
  parser.addOption(passes_option);
  parser.addOption(silence_option);
  add_listen_options(parser);
  parser.addPositionalArgument("CAPTURE", "KISS capture files to decode, in order.", "CAPTURE...");

  Options options;
  // A parse failure such as an unknown option or a missing value returns at once with status 2,
  // before help or version are looked at.
  if (!parser.parse(arguments)) {
    complain(err) << platform::escaped_text(parser.errorText()).toStdString() << " (see --help)\n";
    exit_status = kExitUsage;
    return options;
  }
  // Both help forms print the same text and succeed without decoding anything.
  if (parser.isSet(help_option) || parser.isSet("help-all")) {
    write_text(out, parser.helpText());
    exit_status = kExitSuccess;
    return options;
  }
  if (parser.isSet(version_option)) {
    out << kProgram << ' ' << TAPIR_VERSION << '\n';
    exit_status = kExitSuccess;
    return options;
  }
  const QString format_name = parser.value(format_option);
  const auto format = format_from_name(format_name);
  if (!format) {
    complain(err) << "unknown format '" << platform::escaped_text(format_name).toStdString()
                  << "': use text, csv or jsonl\n";
    exit_status = kExitUsage;
    return options;
  }
  options.format = *format;
  // read_listen_options gives a value only when --listen is set, and it sets exit_status on its
  // own usage errors. Either way parsing stops here, so every check below concerns capture
  // decoding only.
  options.listen = read_listen_options(parser, err, exit_status);
  if (options.listen || exit_status) return options;
  options.hex_path = parser.value(hex_option);
  options.captures = parser.positionalArguments();
  if (parser.isSet(passes_option)) {
    bool number = false;
    // Minutes become milliseconds: the default 10 gives 600000. The check below refuses a
    // non-number, zero, negatives and anything over a million minutes, so an invalid value never
    // leaves this function as a result.
    const double minutes = parser.value(silence_option).toDouble(&number);
    options.passes.emplace();
    options.passes->silence_ms = static_cast<std::int64_t>(minutes * 60'000.0);
    if (!number || !(minutes > 0) || minutes > 1e6) {
      complain(err) << "--silence needs a number of minutes above 0\n";
      exit_status = kExitUsage;
      return options;
    }
    // --hex with --passes is refused.
    if (parser.isSet(hex_option)) {
      complain(err) << "--passes prints a summary: it writes no .HEX file\n";
      exit_status = kExitUsage;
      return options;
    }
  } else if (parser.isSet(silence_option)) {
    complain(err) << "--silence goes with --passes\n";
    exit_status = kExitUsage;
    return options;
  }
  // These checks are chained, so only the first problem found is reported.
  if (options.captures.isEmpty()) {
    complain(err) << "no capture file given (see --help)\n";
    exit_status = kExitUsage;
  } else if (parser.isSet(hex_option) && options.captures.size() > 1) {
    complain(err) << "--hex writes the file of one capture: give a single capture\n";
    exit_status = kExitUsage;
  } else if (parser.isSet(hex_option) && options.hex_path.isEmpty()) {
    complain(err) << "--hex needs a file name\n";
    exit_status = kExitUsage;
  }
  return options;
}

// Reports the error that ended a capture, after the frames printed before it.
bool reported(const std::optional<std::string>& error, const std::string& path, OutputBuffer& out,
              std::ostream& err) {
  // Returns true when there is no error. Otherwise it flushes the buffered frames first, so the
  // message comes after them, and returns false.
  if (!error) return true;
  out.flush();
  complain(err) << platform::escaped_file_name(path) << ": " << platform::exception_box_text(*error) << '\n';
  return false;
}

// Loads one capture, prints it and writes its .HEX file when asked. Whatever
// was loaded is released before the next capture.
bool decode_one(const QString& capture_path, const Options& options, OutputFormat& output, OutputBuffer& out,
                std::ostream& err) {
  // File names are bytes; the window's file dialog hands the Open command a full path.
  const std::string path = platform::file_name_bytes(capture_path);
  // Without --hex, a format whose streams() is true reads the capture straight from its bytes. No
  // LoadedCapture is built, and everything below is skipped.
  if (options.hex_path.isEmpty() && output.streams()) return reported(output.stream(path), path, out, err);
  // The .HEX file needs the frame lists; the outputs alone need far less.
  const LoadedCapture loaded = options.hex_path.isEmpty() ? read_beacons(path, platform::full_path(path))
                                                          : load_capture(path, platform::full_path(path));
  // The format hears of the capture before any of its frames, so it can set its capture column or
  // write its capture record first.
  output.capture(loaded);
  print_frames(loaded, output);
  // ok starts from succeeded(). On out of memory, the memory message replaces the usual error
  // report.
  bool ok = loaded.succeeded();
  if (loaded.outcome == LoadOutcome::out_of_memory) {
    out.flush();
    complain(err) << "not enough memory to load " << platform::escaped_file_name(loaded.path) << '\n';
  } else {
    ok = reported(loaded.error, loaded.path, out, err);
  }
  // The .HEX file is still written after a read error, from the frames that were loaded. It is not
  // written when the capture could not be opened or memory ran out.
  const bool loaded_any = loaded.outcome != LoadOutcome::open_failed && loaded.outcome != LoadOutcome::out_of_memory;
  if (!options.hex_path.isEmpty() && loaded_any) {
    const std::string hex_file = platform::file_name_bytes(options.hex_path);
    try {
      // A failure to write the .HEX file marks the capture as failed even when it was read whole.
      capture::write_hex_file(hex_file, loaded.lists.Memo3, loaded.lists.frame_count);
    } catch (const platform::IoError& error) {
      complain(err) << platform::escaped_file_name(hex_file) << ": " << platform::exception_box_text(error.what())
                    << '\n';
      ok = false;
    }
  }
  return ok;
}

// Passes mode uses one PassReport for all captures. A bad_alloc while reading one capture is
// reported, that capture is skipped, and the status becomes 1. The remaining captures are still
// read.
int report_passes(const Options& options, OutputBuffer& buffer, std::ostream& err) {
  PassReport report(options.format, buffer);
  report.begin();
  int status = kExitSuccess;
  for (const QString& capture_path : options.captures) {
    const std::string path = platform::file_name_bytes(capture_path);
    CapturePasses passes;
    try {
      passes = read_passes(path, *options.passes);
    } catch (const std::bad_alloc&) {
      buffer.flush();
      complain(err) << "not enough memory to load " << platform::escaped_file_name(path) << '\n';
      status = kExitCaptureError;
      continue;
    }
    report.capture(path, passes);
    if (!reported(passes.error, path, buffer, err)) status = kExitCaptureError;
  }
  return status;
}

// The output's last bytes out, and a failure to write them reported.
int finish(int status, OutputBuffer& buffer, std::ostream& out, std::ostream& err) {
  buffer.flush();
  // Checked after the last flush, the stream's state covers every write made to it.
  if (!out) {
    complain(err) << "could not write the output\n";
    status = kExitCaptureError;
  }
  return status;
}

}  // namespace

// Usage, help and version return here before any output object exists.
int run_decode_command(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  std::optional<int> exit_status;
  const Options options = parse_options(arguments, out, err, exit_status);
  if (exit_status) return *exit_status;
  // Live reception returns its own status and does not use the buffer made below.
  if (options.listen) return run_listen_command(*options.listen, options.format, out, err);

  OutputBuffer buffer(out);
  if (options.passes) return finish(report_passes(options, buffer, err), buffer, out, err);
  // begin writes what comes before the first capture, such as the CSV header.
  const auto output = make_output(options.format, buffer);
  output->begin();
  int status = kExitSuccess;
  for (const QString& capture_path : options.captures) {
    // status only ever goes from 0 to 1; a later capture read whole does not clear it.
    if (!decode_one(capture_path, options, *output, buffer, err)) status = kExitCaptureError;
  }
  return finish(status, buffer, out, err);
}

}  // namespace decode_cli
