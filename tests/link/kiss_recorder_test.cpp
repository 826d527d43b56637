/*
 * Tests live::KissRecorder by writing recordings into a temporary directory and reading them back
 * with recording::load, the loader the decoder uses. Each test opens a recorder, appends frames
 * with their reception times, closes it, and then checks the raw file bytes or the loaded frame
 * lists. In those lists, Memo3 holds the satellite's frames, Memo4 their stamps, and Memo1 one
 * line per stamp and per frame. A recorder may be given its own write function, which lets one
 * test make writes short and fail on demand. open and append return an optional message, where
 * std::nullopt means success.
 */
#include "link/protocol/kiss_recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "telemetry/decode.h"
#include "tests/link/recording.h"
#include "tests/link/stream_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using stream_fixture::bytes_of;
using recording::hex_line;
using recording::Loaded;
using test_support::TempDir;

// Reception times whose raw bytes hold FEND and FESC.
constexpr std::int64_t kTimes[] = {
    fixture::kReceived,
    0x0000019CC0DAFD04,  // 2026-03-06, with 0xC0
    0x0000019CDBC0DB00,  // with 0xDB and 0xC0
    0x000001C0C0C0C0C0,
};

// Four beacons are each recorded with a stamp, and one other station's frame comes after the
// first. Loading must then pair the k-th stamp with the k-th beacon.
TEST(KissRecorder, RecordingReadsBackToTheSameFramesAndReceptionDates) {
  TempDir dir;
  const std::string path = dir.file("live.kss");
  live::KissRecorder recorder;
  ASSERT_EQ(recorder.open(path), std::nullopt);
  std::vector<std::string> frames;
  // The other station's payload also holds raw FEND and FESC bytes, so its records need escaping
  // too.
  const std::string other = stream_fixture::other_station("\xC0\xDB");
  for (std::size_t k = 0; k < std::size(kTimes); ++k) {
    frames.push_back(stream_fixture::escaped_beacon(static_cast<std::uint16_t>(k)));
    ASSERT_EQ(recorder.append(kTimes[k], bytes_of(frames.back())), std::nullopt);
    // Another station between the beacons: recorded without a stamp, so
    // that the n-th stamp still dates the n-th beacon.
    if (k == 0) {
      ASSERT_EQ(recorder.append(kTimes[0] + 500, bytes_of(other)), std::nullopt);
    }
  }
  // records() counts every successful append, the other station's frame included, so here it is 4
  // + 1 = 5.
  EXPECT_EQ(recorder.records(), std::size(kTimes) + 1);
  recorder.close();

  const Loaded loaded = recording::load(path);
  ASSERT_TRUE(loaded.whole);
  // frame_count counts only the satellite's frames, so it stays at 4. Memo1 has 4 stamps, 4
  // beacons and the one other frame: 2·4 + 1 = 9 lines.
  ASSERT_EQ(loaded.lists.frame_count, static_cast<std::int32_t>(std::size(kTimes)));
  ASSERT_EQ(loaded.lists.Memo4.size(), std::size(kTimes));
  EXPECT_EQ(loaded.lists.Memo1.size(), 2 * std::size(kTimes) + 1);
  for (std::size_t k = 0; k < std::size(kTimes); ++k) {
    // Memo3[k] matches the k-th beacon, so the other station's frame takes no place among them.
    EXPECT_EQ(loaded.lists.Memo3[k], hex_line(frames[k])) << k;
    // stamp_bytes gives the eight big-endian bytes, so the FEND and FESC bytes inside kTimes must
    // come back unescaped to match.
    EXPECT_EQ(loaded.lists.Memo4[k], hex_line(recording::stamp_bytes(kTimes[k]))) << k;
  }
  // reception_date turns a stamp line back into the decoder's UTC text. The second stamp is one
  // whose bytes include 0xC0.
  EXPECT_EQ(telemetry::reception_date(loaded.lists.Memo4[0]), "RX date: 3/16/21 5:09:52 am UTC");
  EXPECT_EQ(telemetry::reception_date(loaded.lists.Memo4[1]), "RX date: 3/6/26 1:55:03 am UTC");
}

// Each case starts from existing file content, opens a recorder on it and appends one beacon. The
// earlier bytes must stay as they were, and the new record must end the file.
TEST(KissRecorder, AppendsToAnExistingRecordingAndClosesOneCutInsideAFrame) {
  TempDir dir;
  const std::string beacon = stream_fixture::escaped_beacon(1);
  const std::string earlier = fixture::time_stamp_frame(kTimes[0]) + fixture::data_frame(beacon);
  const struct {
    const char* name;
    std::string before;
    bool cut;
    std::int32_t satellite_frames;  // after one more beacon is recorded
  } cases[] = {
      {"whole recording", earlier, false, 2},
      // Killed while writing a record: its time stamp and the frame's first bytes made it.
      {"cut inside a frame", earlier + fixture::time_stamp_frame(kTimes[2]) + fixture::data_frame(beacon).substr(0, 30),
       true, 3},
      {"not even a FEND", "noise", true, 1},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(std::string(c.name) + ".kss");
    test_support::write_file(path, c.before);
    live::KissRecorder recorder;
    ASSERT_EQ(recorder.open(path), std::nullopt) << c.name;
    // closed_cut_frame is true when the existing file did not end on a frame boundary, both for a
    // half-written frame and for bytes with no FEND at all.
    EXPECT_EQ(recorder.closed_cut_frame(), c.cut) << c.name;
    ASSERT_EQ(recorder.append(kTimes[1], bytes_of(beacon)), std::nullopt) << c.name;
    recorder.close();
    const std::string after = test_support::read_file(path);
    // The recorder only appends: even the cut bytes are left in place.
    EXPECT_EQ(after.substr(0, c.before.size()), c.before) << c.name;
    // kiss_record builds the bytes that append writes for a time and a frame, so the tail of the
    // file is compared with it.
    EXPECT_EQ(after.substr(after.size() - live::kiss_record(kTimes[1], bytes_of(beacon)).size()),
              live::kiss_record(kTimes[1], bytes_of(beacon)))
        << c.name;
    const Loaded loaded = recording::load(path);
    // whole after the append shows the cut frame was closed, so the loader no longer stops inside
    // it.
    EXPECT_TRUE(loaded.whole) << c.name;
    // Worked counts: the whole file has 1 old beacon + 1 new = 2. The cut file has 1 old beacon,
    // the closed cut frame and the new one = 3. The noise file has only the new beacon = 1.
    EXPECT_EQ(loaded.lists.frame_count, c.satellite_frames) << c.name;
    // Memo3.line(frame_count) gives the last satellite frame, so line counts from 1, unlike
    // Memo3[k] in the test above.
    EXPECT_EQ(loaded.lists.Memo3.line(loaded.lists.frame_count), hex_line(beacon)) << c.name;
    // Time stamps still pair with the satellite's frames by position.
    EXPECT_EQ(loaded.lists.Memo4.size(), static_cast<std::size_t>(c.satellite_frames)) << c.name;
  }
}

// Each record takes several 10-byte calls. After disk_full is set, every second call fails, so the
// second record fails after its first piece is already on disk.
TEST(KissRecorder, AFailedWriteIsReportedTakenBackAndTheNextFrameRecorded) {
  TempDir dir;
  const std::string path = dir.file("full.kss");
  const std::string beacon = stream_fixture::escaped_beacon(3);
  bool disk_full = false;
  // Writes at most 10 bytes a call; while the "disk" is full, the second call of a record fails.
  int calls = 0;
  live::KissRecorder recorder([&](int fd, const void* data, std::size_t size) -> ssize_t {
    // calls only advances while disk_full is set, so the first failure is the second call made for
    // that record.
    if (disk_full && ++calls % 2 == 0) {
      errno = ENOSPC;
      return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 10));
  });
  ASSERT_EQ(recorder.open(path), std::nullopt);
  ASSERT_EQ(recorder.append(kTimes[0], bytes_of(beacon)), std::nullopt);
  const std::string first = test_support::read_file(path);

  disk_full = true;
  // ENOSPC is reported with the text "Disk full".
  EXPECT_EQ(recorder.append(kTimes[1], bytes_of(beacon)), "cannot write to " + path + ": Disk full");
  EXPECT_EQ(test_support::read_file(path), first);  // the piece written is gone again
  disk_full = false;
  ASSERT_EQ(recorder.append(kTimes[2], bytes_of(beacon)), std::nullopt);
  // records() counts only the successful appends, 2 of the 3, and failures() counts the one that
  // failed.
  EXPECT_EQ(recorder.records(), 2u);
  EXPECT_EQ(recorder.failures(), 1u);
  recorder.close();
  const Loaded loaded = recording::load(path);
  EXPECT_TRUE(loaded.whole);
  // A frame_count of 2 shows the removed piece left nothing the loader reads as a frame.
  EXPECT_EQ(loaded.lists.frame_count, 2);
}

TEST(KissRecorder, ReportsWhatCannotBeOpenedOrWritten) {
  TempDir dir;
  live::KissRecorder recorder;
  // Opening a directory is reported as access denied, and a path under a missing directory as not
  // found.
  EXPECT_EQ(recorder.open(dir.path().string()), "cannot open " + dir.path().string() + ": File access denied");
  EXPECT_EQ(recorder.open(dir.file("missing/live.kss")),
            "cannot open " + dir.file("missing/live.kss") + ": File not found");
  // A named pipe nobody reads: refused at once, never waited on.
  const std::string pipe = dir.file("pipe.kss");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(recorder.open(pipe), "cannot open " + pipe + ": File access denied");
  // After failed opens, no file is open.
  EXPECT_FALSE(recorder.is_open());
  // A device that is always full, as a full disk is.
  ASSERT_EQ(recorder.open("/dev/full"), std::nullopt);
  // /dev/full opens, but its writes fail with ENOSPC, giving the same message as a full disk.
  EXPECT_EQ(recorder.append(kTimes[0], bytes_of(stream_fixture::escaped_beacon(1))),
            "cannot write to /dev/full: Disk full");
}

TEST(KissRecorder, NewRecordingGetsTheUsualPermissions) {
  TempDir dir;
  const std::string path = dir.file("live.kss");
  // The umask applies when the file is created inside open, and it is restored right after so
  // later code keeps its own. With 022 the expected result is 0644.
  const mode_t old_mask = ::umask(022);
  live::KissRecorder recorder;
  ASSERT_EQ(recorder.open(path), std::nullopt);
  ::umask(old_mask);
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

}  // namespace
