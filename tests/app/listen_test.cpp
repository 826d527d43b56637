// Live reception in the batch decoder, in-process: a frame received live
// prints as the same frame of the recording prints, and the command line of
// live reception refuses what does not go together.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <sstream>

#include "app/decode/decode_command.h"
#include "app/decode/frame_decoding.h"
#include "app/decode/live_capture.h"
#include "app/decode/output_format.h"
#include "command_runner.h"
#include "link/protocol/kiss_recorder.h"
#include "tests/link/stream_fixture.h"

namespace {

using decode_cli::Format;

// A frame as it arrives live: its receive time in milliseconds and its AX.25 bytes.
struct Received {
  std::int64_t ms;
  std::string ax25;
};

// Beacons with escapes in their telemetry and in their time stamp, and one
// too short for its telemetry (a conversion error).
const std::vector<Received> kBeacons = {
    {1615871392999, stream_fixture::escaped_beacon(0xC0DB)},
    {0x0000017AC0DBC0DB, fixture::beacon_bytes({})},
    {1615871399000, fixture::beacon_bytes({}).substr(0, 40)},
};

// The text's "frame K of N": live, N counts the frames so far, as nobody
// knows how many will come; the rest must be the same.
std::string without_total(std::string record) {
  // Only a record that opens with a frame heading loses its total: "\n  frame 2 of 3\n" becomes
  // "\n  frame 2\n", the text from " of " up to the line end being erased.
  const auto of = record.find(" of ");
  if (record.find("\n  frame ") == 0 && of != std::string::npos) record.erase(of, record.find('\n', of) - of);
  return record;
}

// Each frame's output alone: what the format prints for it after `start`.
template <typename Start, typename Frame>
std::vector<std::string> frame_records(Format format, Start start, Frame frame) {
  // A single output object serves every frame, so whatever state it carries from frame to frame is
  // the same for file and live runs.
  std::ostringstream out;
  decode_cli::OutputBuffer buffer(out);
  const auto output = decode_cli::make_output(format, buffer);
  output->begin();
  start(*output);
  std::vector<std::string> records;
  for (std::size_t i = 0; i < kBeacons.size(); ++i) {
    // Flushing before the stream is emptied throws away whatever begin, start or the previous
    // frame left buffered, so each record holds one frame's output only.
    buffer.flush();
    out.str("");
    frame(*output, i);
    buffer.flush();
    records.push_back(without_total(out.str()));
  }
  return records;
}

TEST(LiveCapture, EachFramePrintsAsTheSameFrameOfTheRecording) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("live.kss").toStdString();
  // The beacons are recorded as a KISS file and then loaded as any capture would be, giving the
  // file side of the comparison.
  live::KissRecorder recorder;
  ASSERT_EQ(recorder.open(path), std::nullopt);
  for (const Received& beacon : kBeacons) {
    ASSERT_EQ(recorder.append(beacon.ms, stream_fixture::bytes_of(beacon.ax25)), std::nullopt);
  }
  recorder.close();
  const decode_cli::LoadedCapture recording = decode_cli::load_capture(path, path);
  ASSERT_TRUE(recording.succeeded());

  for (const Format format : {Format::text, Format::csv, Format::jsonl}) {
    SCOPED_TRACE(static_cast<int>(format));
    const auto from_file = frame_records(
        format, [&](decode_cli::OutputFormat& output) { output.capture(recording); },
        [&](decode_cli::OutputFormat& output, std::size_t i) {
          // Frame numbers in a loaded capture start at 1.
          const auto k = static_cast<std::int32_t>(i + 1);
          output.frame(recording, k, decode_cli::decode_satellite_frame(recording.lists, k));
        });
    const auto live = frame_records(
        format, [&](decode_cli::OutputFormat& output) { output.listening(path); },
        [&](decode_cli::OutputFormat& output, std::size_t i) {
          // Each live frame becomes a capture of its own; false leaves out frames from other
          // stations. frames_before set to i makes its single frame print as frame i + 1 of the
          // recording.
          auto loaded = decode_cli::live_frame_capture(path, kBeacons[i].ms, stream_fixture::bytes_of(kBeacons[i].ax25), false);
          loaded.frames_before = static_cast<std::int32_t>(i);
          // The live capture holds just this frame, so it is always frame 1.
          output.frame(loaded, 1, decode_cli::decode_satellite_frame(loaded.lists, 1));
        });
    // The two sides must match exactly once the text's total has been removed.
    EXPECT_EQ(live, from_file);
  }
}

TEST(LiveCapture, AnotherStationsFrameIsListedOnlyWhenAllFramesAreWanted) {
  const std::string other = stream_fixture::other_station("\xC0 hello");
  const auto bytes = stream_fixture::bytes_of(other);
  // Without the all-frames flag, a frame that is not the satellite's is not listed at all.
  EXPECT_EQ(decode_cli::live_frame_capture("x", 1, bytes, false).lists.frame_count, 0);
  const auto all = decode_cli::live_frame_capture("x", 1, bytes, true);
  ASSERT_EQ(all.lists.frame_count, 1);
  // AX.25 address characters are shifted left one bit: 'C' 0x43 gives 0x86 and 'Q' 0x51 gives
  // 0xA2.
  EXPECT_EQ(all.lists.Memo3.line(1).substr(0, 6), "86 A2 ");  // "CQ", unescaped
  // A frame the TNC delivered empty.
  EXPECT_EQ(decode_cli::live_frame_capture("x", 1, {}, true).lists.Memo3.line(1), "");
}

// Each case must fail with the usage status, print nothing on stdout, and name its complaint on
// stderr; the later cases cover the bounds on --norad, --lat and --lon, such as a latitude of 91.
TEST(ListenCommand, UsageErrorsGiveStatusTwo) {
  const struct {
    QStringList arguments;
    const char* complaint;
  } cases[] = {
      {{"--record", "x.kss", "a.kss"}, "--record goes with --listen"},
      {{"--all-frames", "a.kss"}, "--all-frames goes with --listen"},
      {{"--listen", "kiss://localhost", "a.kss"}, "reads no capture file"},
      {{"--listen", "kiss://localhost", "--hex", "x.HEX"}, "--hex writes the file of a capture"},
      {{"--listen", "tcp://localhost:8001"}, "must start with kiss:// or agw://"},
      {{"--listen", "kiss://localhost:0"}, "port 0"},
      {{"--listen", "kiss://localhost", "--record", ""}, "--record needs a file name"},
      {{"--listen", "kiss://localhost", "--lat", "58"}, "--lat goes with --sids"},
      {{"--listen", "kiss://localhost", "--sids", "ftp://x/"}, "http:// or https://"},
      {{"--listen", "kiss://localhost", "--sids", "http://x/", "--norad", "1"}, "needs --norad, --callsign"},
      {{"--listen", "kiss://localhost", "--sids", "http://x/", "--norad", "x", "--callsign", "N0CALL", "--lat", "1",
        "--lon", "2"},
       "--norad needs"},
      {{"--listen", "kiss://localhost", "--sids", "http://x/", "--norad", "1", "--callsign", "N0CALL", "--lat", "91",
        "--lon", "2"},
       "--lat needs"},
      {{"--listen", "kiss://localhost", "--sids", "http://x/", "--norad", "1", "--callsign", "N0CALL", "--lat", "1",
        "--lon", "east"},
       "--lon needs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const fixture::CommandResult result = fixture::run_command(c.arguments);
    EXPECT_EQ(result.status, decode_cli::kExitUsage);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << result.err;
  }
}

}  // namespace
