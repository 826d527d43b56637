// tapir1-decode --passes: a capture of three passes with lost beacons, a
// digipeated repeat and another station's frames, summed up in each format.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/kiss_fixture.h"
#include "command_runner.h"

namespace {

// The receiver's clock in milliseconds; kClock is the satellite's clock in seconds, 3 s behind it.
constexpr std::uint64_t kStart = 1773481267000;  // 2026-03-14 09:41:07 UTC
constexpr std::uint32_t kClock = 1773481264;     // the satellite's clock then

// One beacon as the pass summary sees it: a time-stamp frame with the receive time in
// milliseconds, then a data frame of a default beacon carrying the given satellite clock.
std::string beacon_at(std::uint64_t received_ms, std::uint32_t clock) {
  fixture::Beacon beacon;
  beacon.satellite_time = clock;
  return fixture::time_stamp_frame(received_ms) + fixture::data_frame(fixture::beacon_bytes(beacon));
}

const std::string kOther =
    fixture::data_frame(fixture::address("CQ") + "\x60" + fixture::address("OTHER1") + "\x61\x03\xF0");

// Beacons every 10 s: pass 1 loses the 5th and 6th, pass 2 hears its 3rd
// twice (2 s apart), pass 3 is one beacon; other stations between (a pass
// spans the frames from its first beacon to its last).
std::string three_passes() {
  std::string capture;
  // Pass 1: i runs from 0 to 11 without 4 and 5, giving 10 beacons over 110 s. Its longest silence
  // is the 30 s gap from i = 3 to i = 6, and the kOther frame after i = 2 brings it to 11 frames.
  for (std::uint32_t i = 0; i < 12; ++i) {
    if (i == 4 || i == 5) continue;
    capture += beacon_at(kStart + i * 10'000, kClock + i * 10);
    if (i == 2) capture += kOther;
  }
  // Pass 2 starts an hour later: six beacons plus a repeat 2 s after the third, carrying the same
  // satellite clock, make 7 frames and 1 duplicate.
  const std::uint64_t second = kStart + 3'600'000;
  for (std::uint32_t i = 0; i < 6; ++i) {
    capture += beacon_at(second + i * 10'000, kClock + 3600 + i * 10);
    if (i == 2) capture += beacon_at(second + i * 10'000 + 2'000, kClock + 3600 + i * 10);
  }
  // This kOther frame falls between passes 2 and 3 and belongs to neither of them: the passes hold
  // 11 + 7 + 1 = 19 frames, the capture 20 (18 beacons and 2 other frames, with time-stamp frames
  // not counted).
  capture += kOther;
  // Pass 3, two hours after the start, is a single beacon, so its duration and longest silence are
  // both zero.
  capture += beacon_at(kStart + 7'200'000, kClock + 7200);
  return capture;
}

using PassCommand = fixture::CaptureFolderTest;

TEST_F(PassCommand, ThreePassesWithTheirLossesAndTheDuplicate) {
  const QString path = capture("passes.kss", three_passes());
  const std::string name = path.toStdString();

  const auto text = fixture::run_command({"--passes", path});
  EXPECT_EQ(text.status, 0) << text.err;
  // The 10 s beacon interval is reported once for the whole capture. Pass 1's 30 s silence spans
  // three intervals, and it is reported with 2 beacons not heard.
  EXPECT_EQ(text.out, name + ": 3 passes, 20 frames, beacon interval 10 s\n"
                             "  pass 1: 2026-03-14T09:41:07.000Z to 2026-03-14T09:42:57.000Z, 110.000 s, 11 frames, "
                             "10 beacons, 0 duplicates, 2 beacons missing, longest silence 30.000 s\n"
                             "  pass 2: 2026-03-14T10:41:07.000Z to 2026-03-14T10:41:57.000Z, 50.000 s, 7 frames, "
                             "7 beacons, 1 duplicate, 0 beacons missing, longest silence 10.000 s\n"
                             "  pass 3: 2026-03-14T11:41:07.000Z to 2026-03-14T11:41:07.000Z, 0.000 s, 1 frame, "
                             "1 beacon, 0 duplicates, 0 beacons missing, longest silence 0.000 s\n");

  const auto csv = fixture::run_command({"--passes", "--format", "csv", path});
  EXPECT_EQ(csv.out, "capture,pass,start,end,duration_s,frames,beacons,duplicates,missing_beacons,"
                     "longest_silence_s,beacon_interval_s\r\n" +
                         name + ",1,2026-03-14T09:41:07.000Z,2026-03-14T09:42:57.000Z,110.000,11,10,0,2,30.000,10\r\n" +
                         name + ",2,2026-03-14T10:41:07.000Z,2026-03-14T10:41:57.000Z,50.000,7,7,1,0,10.000,10\r\n" +
                         name + ",3,2026-03-14T11:41:07.000Z,2026-03-14T11:41:07.000Z,0.000,1,1,0,0,0.000,10\r\n");

  const auto jsonl = fixture::run_command({"--passes", "--format", "jsonl", path});
  // One JSON object per pass, each on its own line. The keys appear in alphabetical order, and a
  // whole number such as 50 is written without decimals.
  EXPECT_EQ(std::count(jsonl.out.begin(), jsonl.out.end(), '\n'), 3);
  EXPECT_NE(jsonl.out.find(R"("beacons":7,"capture":")" + name + R"(","duplicates":1,"duration_s":50,)"),
            std::string::npos)
      << jsonl.out;

  // A longer silence allowed: one pass over the whole capture.
  const auto merged = fixture::run_command({"--passes", "--silence", "61", path});
  // The gaps between passes, about 58 and 59 minutes, fall under 61 minutes, so nothing splits the
  // capture.
  EXPECT_NE(merged.out.find(": 1 pass, 20 frames"), std::string::npos) << merged.out;
}

TEST_F(PassCommand, ACaptureCutShortIsSummedUpToItsLastWholeFrameAndIsAnError) {
  const std::string whole = three_passes();
  // Dropping the last 5 bytes cuts pass 3's beacon frame, so the cut file is summed up as passes 1
  // and 2 only.
  const QString cut = capture("cut.kss", whole.substr(0, whole.size() - 5));
  const QString good = capture("good.kss", whole);
  // The error in the first file does not stop the second: good.kss still gets its pass 3 row,
  // while the exit status becomes 1.
  const auto result = fixture::run_command({"--passes", "--format", "csv", cut, good});
  EXPECT_EQ(result.status, 1);
  // The message goes to stderr, prefixed with the program name and the path and ended with a
  // period.
  EXPECT_EQ(result.err, "tapir1-decode: " + cut.toStdString() + ": Read beyond end of file.\n");
  EXPECT_NE(result.out.find(cut.toStdString() + ",2,"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find(good.toStdString() + ",3,"), std::string::npos) << result.out;
}

// Each misuse of the options gives status 2, a complaint on stderr and nothing on stdout.
TEST_F(PassCommand, UsageErrors) {
  const QString good = capture("good.kss", kOther);
  const struct {
    QStringList arguments;
    const char* complaint;
  } cases[] = {
      {{"--silence", "5", good}, "--silence goes with --passes"},
      {{"--passes", "--silence", "0", good}, "--silence needs a number of minutes above 0"},
      {{"--passes", "--silence", "ten", good}, "--silence needs a number of minutes above 0"},
      {{"--passes", "--hex", dir_.filePath("x.HEX"), good}, "--passes prints a summary"},
  };
  for (const auto& c : cases) {
    const auto result = fixture::run_command(c.arguments);
    EXPECT_EQ(result.status, 2) << c.complaint;
    EXPECT_NE(result.err.find(c.complaint), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
