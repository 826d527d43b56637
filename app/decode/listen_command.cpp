/*
 * Registers and checks the options of live reception, then runs it. A StationSession receives
 * frames from a TNC, and each frame becomes a one-frame LoadedCapture that is printed through the
 * chosen format and flushed at once. Connection status, recording failures and server post results
 * go to err. A QEventLoop runs until a stop signal or a failed write; then the session is stopped
 * and queued posts get a bounded wait. on_stop is the single hook the signal handler calls, so the
 * drain can repoint it from the main loop to its own loop.
 */
#include "app/decode/listen_command.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "app/decode/decode_command.h"
#include "app/decode/frame_decoding.h"
#include "app/decode/live_capture.h"
#include "app/decode/stop_signals.h"
#include "link/station_session.h"
#include "platform/toolkit/file_names.h"

namespace decode_cli {

namespace {

constexpr const char* kProgram = "tapir1-decode";
// How long posts still queued at a stop may take before they are dropped.
constexpr int kForwardingGraceMs = 10000;

std::ostream& complain(std::ostream& err) { return err << kProgram << ": "; }

// err is flushed after each line so every status line shows at once, not when the program ends.
void say(std::ostream& err, const QString& text) {
  complain(err) << platform::escaped_text(text).toStdString() << '\n';
  err.flush();
}

// The options that only live reception takes: name, value placeholder, description.
struct ListenOption {
  const char* name;
  const char* value;  // nullptr: a switch
  const char* description;
};
// One table serves both to register these options and to refuse them without --listen, so an
// option added here is checked in both places.
constexpr ListenOption kListenOptions[] = {
    {"listen", "ADDRESS",
     "Receive live from the software TNC at ADDRESS (such as Dire Wolf): kiss://HOST:PORT for KISS over TCP "
     "(port 8001 when left out) or agw://HOST:PORT for AGWPE (port 8000). Prints each beacon as it arrives, "
     "until interrupted."},
    {"record", "FILE", "With --listen: append every received frame to the KISS capture FILE."},
    {"all-frames", nullptr, "With --listen: print every received frame, not only the satellite's."},
    {"sids", "URL", "With --listen: post each frame of the satellite to the SiDS telemetry server at URL."},
    {"norad", "ID", "With --sids: the satellite's NORAD catalogue number."},
    {"callsign", "CALL", "With --sids: the receiving station's call sign."},
    {"lat", "DEG", "With --sids: the station's latitude in degrees, north positive."},
    {"lon", "DEG", "With --sids: the station's longitude in degrees, east positive."},
};
// These four are all required with --sids and refused without it.
constexpr const char* kSidsStationOptions[] = {"norad", "callsign", "lat", "lon"};

struct Usage {
  std::ostream& err;
  std::optional<int>& exit_status;
  // Returning nullopt lets any function returning an optional write return usage(...).
  std::nullopt_t operator()(const QString& message) const {
    complain(err) << platform::escaped_text(message).toStdString() << " (see --help)\n";
    exit_status = kExitUsage;
    return std::nullopt;
  }
};

std::optional<double> number_within(const QString& text, double limit) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  // The bounds are inclusive: with a limit of 90, both -90 and 90 are accepted.
  if (!ok || value < -limit || value > limit) return std::nullopt;
  return value;
}

std::optional<live::SidsSettings> read_sids(const QCommandLineParser& parser, const Usage& usage) {
  // The URL must parse in strict mode, use http or https and name a host.
  const QUrl url(parser.value("sids"), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) {
    return usage(QStringLiteral("--sids needs an http:// or https:// URL"));
  }
  for (const char* name : kSidsStationOptions) {
    if (!parser.isSet(name)) return usage(QStringLiteral("--sids needs --norad, --callsign, --lat and --lon"));
  }
  live::SidsSettings settings;
  settings.url = url;
  bool ok = false;
  // toUInt fails on negatives and non-numbers, and zero is refused as well.
  settings.station.norad_id = parser.value("norad").toUInt(&ok);
  if (!ok || settings.station.norad_id == 0) return usage(QStringLiteral("--norad needs a catalogue number"));
  // The call sign is trimmed before the empty check, so one made only of blanks is refused.
  settings.station.callsign = parser.value("callsign").trimmed().toStdString();
  if (settings.station.callsign.empty()) return usage(QStringLiteral("--callsign needs a call sign"));
  const auto latitude = number_within(parser.value("lat"), 90);
  if (!latitude) return usage(QStringLiteral("--lat needs degrees from -90 to 90"));
  const auto longitude = number_within(parser.value("lon"), 180);
  if (!longitude) return usage(QStringLiteral("--lon needs degrees from -180 to 180"));
  settings.station.latitude = *latitude;
  settings.station.longitude = *longitude;
  // The version text sent with the station is the program's name followed by its build version.
  settings.station.version = std::string(kProgram) + " " + TAPIR_VERSION;
  return settings;
}

QString counts_text(const live::SessionCounters& counters, std::int32_t printed, bool recording) {
  QString text = QStringLiteral("%1 frames so far, %2 printed").arg(counters.frames).arg(printed);
  if (recording) text += QStringLiteral(", %1 recorded").arg(counters.recorded);
  return text;
}

// Frames already taken are shared before the program ends: reception has
// stopped, and the posts still queued get a short while (a second stop
// signal drops them at once).
void finish_forwarding(live::StationSession& session, std::function<void()>& on_stop, std::ostream& err) {
  live::SidsForwarder* const forwarder = session.forwarder();
  // Returns at once when there is no forwarder or when no post is queued.
  if (!forwarder || forwarder->counters().pending == 0) return;
  say(err, QStringLiteral("waiting up to %1 s for %2 SiDS posts (stop again to drop them)")
               .arg(kForwardingGraceMs / 1000)
               .arg(forwarder->counters().pending));
  QEventLoop drain;
  // Once rebound, a second stop signal quits this drain loop, since the main loop has already
  // ended.
  on_stop = [&] { drain.quit(); };
  QObject::connect(forwarder, &live::SidsForwarder::countersChanged, &drain, [&](const live::SidsCounters& counters) {
    if (counters.pending == 0) drain.quit();
  });
  // The drain ends at the first of three events: no post left pending, the grace timer firing, or
  // a stop signal.
  QTimer::singleShot(kForwardingGraceMs, &drain, &QEventLoop::quit);
  // Without this check, a count that had already reached zero would leave the drain waiting for
  // the timer, because no further countersChanged would come.
  if (forwarder->counters().pending > 0) drain.exec();
  // Posts still pending after the drain are reported as dropped.
  if (const std::uint64_t dropped = forwarder->counters().pending) {
    say(err, QStringLiteral("%1 SiDS posts dropped").arg(dropped));
  }
}

}  // namespace

// An option with a value placeholder takes a value; one with nullptr is a switch.
void add_listen_options(QCommandLineParser& parser) {
  for (const ListenOption& option : kListenOptions) {
    parser.addOption(option.value ? QCommandLineOption(option.name, option.description, option.value)
                                  : QCommandLineOption(option.name, option.description));
  }
}

std::optional<ListenOptions> read_listen_options(const QCommandLineParser& parser, std::ostream& err,
                                                 std::optional<int>& exit_status) {
  const Usage usage{err, exit_status};
  // Without --listen, any option from the table is a usage error.
  if (!parser.isSet("listen")) {
    for (const ListenOption& option : kListenOptions) {
      if (parser.isSet(option.name)) return usage(QStringLiteral("--%1 goes with --listen").arg(option.name));
    }
    return std::nullopt;
  }
  if (!parser.positionalArguments().isEmpty()) return usage(QStringLiteral("--listen reads no capture file"));
  if (parser.isSet("hex")) return usage(QStringLiteral("--hex writes the file of a capture, not of --listen"));
  // parse_tnc_address gives either an address or an error text, and that text becomes the usage
  // message.
  const live::ParsedTncAddress parsed = live::parse_tnc_address(parser.value("listen"));
  if (!parsed.address) return usage(parsed.error);
  ListenOptions options;
  options.tnc = *parsed.address;
  if (parser.isSet("record")) {
    options.record_path = parser.value("record");
    if (options.record_path.isEmpty()) return usage(QStringLiteral("--record needs a file name"));
  }
  options.all_frames = parser.isSet("all-frames");
  if (parser.isSet("sids")) {
    options.sids = read_sids(parser, usage);
    // read_sids has already reported the usage error and set the status, so only nullopt is
    // returned here.
    if (!options.sids) return std::nullopt;
  } else {
    for (const char* name : kSidsStationOptions) {
      if (parser.isSet(name)) return usage(QStringLiteral("--%1 goes with --sids").arg(name));
    }
  }
  return options;
}

int run_listen_command(const ListenOptions& options, Format format, std::ostream& out, std::ostream& err) {
  live::StationSettings settings;
  settings.tnc = options.tnc;
  settings.record_path = options.record_path;
  settings.sids = options.sids;
  live::StationSession session(settings);

  // The frames' capture: the recording, so that its rows match those of the
  // recording decoded later; else the TNC.
  const std::string name = options.record_path.isEmpty() ? options.tnc.text().toStdString()
                                                         : platform::file_name_bytes(options.record_path);
  OutputBuffer buffer(out);
  const auto output = make_output(format, buffer);
  output->begin();
  // listening sets the capture column from name before any frame arrives.
  output->listening(name);
  // Flushed now so that what begin wrote, such as a CSV header, appears before the first frame.
  buffer.flush();

  QEventLoop loop;
  int status = kExitSuccess;
  std::int32_t printed = 0;
  QObject::connect(&session, &live::StationSession::frameReceived, [&](const live::LiveFrame& frame) {
    // Each frame becomes a capture of its own. A frame that yields nothing to print is skipped and
    // does not advance printed.
    LoadedCapture loaded = live_frame_capture(name, frame.received_ms(), frame.ax25(), options.all_frames);
    if (loaded.lists.frame_count == 0) return;
    // frames_before carries the running count, so numbering goes on across frames: the fifth frame
    // printed shows as 5 (frames_before 4, k 1).
    loaded.frames_before = printed++;
    print_frames(loaded, *output);
    buffer.flush();  // each frame as it comes
    // A write failure is reported once: it sets status 1 and ends the loop, and the status check
    // keeps the message from repeating.
    if (!out && status == kExitSuccess) {
      complain(err) << "could not write the output\n";
      status = kExitCaptureError;
      loop.quit();
    }
  });
  QObject::connect(&session, &live::StationSession::statusChanged, [&](const live::ConnectionStatus& connection) {
    // Each connection status line carries the counts so far, with the recorded count only when
    // recording.
    say(err, connection.text() + QStringLiteral("; ") + counts_text(session.counters(), printed, !options.record_path.isEmpty()));
  });
  QObject::connect(&session, &live::StationSession::recordingFailed, [&](const QString& error) {
    say(err, error + QStringLiteral("; reception goes on"));
  });
  QObject::connect(&session, &live::StationSession::postChanged, [&](const live::SidsPost& post) {
    // Only finished posts are reported, each with the running totals of the forwarding.
    if (!post.finished()) return;
    const live::SidsCounters sids = session.counters().forwarding;
    say(err, QStringLiteral("SiDS %1; %2 received, %3 accepted, %4 failed")
                 .arg(post.text())
                 .arg(sids.received)
                 .arg(sids.accepted)
                 .arg(sids.failed));
  });

  std::function<void()> on_stop = [&] { loop.quit(); };
  // The handler calls on_stop through a reference, so rebinding on_stop later changes what a stop
  // signal does.
  const StopSignals stop_signals([&](int) { on_stop(); });
  // A start error returns 1 before the loop ever runs.
  if (const auto error = session.start()) {
    say(err, *error);
    return kExitCaptureError;
  }
  loop.exec();
  session.stop();  // says "stopped" with the counts
  // The returned status reflects only output failures; posts dropped during the drain do not
  // change it.
  finish_forwarding(session, on_stop, err);
  return status;
}

}  // namespace decode_cli
