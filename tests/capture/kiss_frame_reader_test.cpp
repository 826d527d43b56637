/*
 * Checks the frame reader against small captures written to temporary files. Each case is read
 * with several block sizes by read_all, which collects every frame, any I/O error code, the bytes
 * consumed and the final buffer size into a Read, so that every block size must give the same
 * result. The cases cover frames split across blocks, captures cut before a closing FEND, and how
 * far the buffer may grow.
 */
#include "capture/kiss_frame_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"
#include "tests/platform/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::TempDir;

constexpr std::size_t kDefaultBlock = capture::KissFrameReader::kDefaultBlockSize;

// Everything one read of a capture yields, compared field by field against the case.
struct Read {
  struct Frame {
    std::uint8_t command;
    Bytes bytes;
    bool has_fesc;
    std::uint64_t offset;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> frames;
  std::optional<int> error;
  std::uint64_t consumed = 0;
  std::size_t buffer_size = 0;
};

std::string write_capture(const TempDir& dir, const Bytes& bytes) {
  // The counter gives each capture its own file, so cases sharing a TempDir never write over one
  // another.
  static int serial = 0;
  const std::string path = dir.file("capture-" + std::to_string(++serial) + ".kss");
  test_support::write_file(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

// Reads until next returns false or throws; the IoError is kept as its code, so a cut capture
// still reports the frames and consumed count from before the cut.
Read read_all(const std::string& path, std::size_t block) {
  platform::CaptureFile file(path);
  capture::KissFrameReader reader(file, block);
  Read out;
  capture::KissFrame frame;
  try {
    while (reader.next(frame)) {
      out.frames.push_back({frame.command, Bytes(frame.bytes.begin(), frame.bytes.end()), frame.has_fesc,
                            frame.offset});
    }
  } catch (const platform::IoError& error) {
    out.error = error.code();
  }
  // Whether it ended cleanly or by error, a further call must still give no frame.
  EXPECT_FALSE(reader.next(frame)) << "a reader that has ended gives no more frames";
  out.consumed = reader.consumed();
  out.buffer_size = reader.buffer_size();
  return out;
}

// The frames as bytes: a data frame's data as stored, a time-stamp frame's
// bytes kept, whether they hold a FESC, where each frame starts.
TEST(KissFrameReader, GivesEachFrameAsItsBytes) {
  const Bytes capture = {
      0xC0, 0x00, 0x41, 0xDB, 0xDC, 0x42, 0xC0,                          // escapes stay
      0xC0, 0x09, 0x00, 1, 2, 0xC0, 4, 5, 6, 7, 0x99, 0x32, 0xC0,        // block, dropped byte, text
      0xC0, 0x09, 0x00, 0x00, 0x01, 0x9C, 0xDB, 0xDD, 0xDA, 0xFD, 0x04, 0xC0,  // escaped block
      0xC0, 0x05, 0xC0,                                                  // no data
  };
  // The offsets follow from the frame lengths above: the first frame is 7 bytes, so the second
  // starts at 7; that one is 13 bytes, so the next starts at 20; that one is 12 bytes, so the last
  // starts at 32.
  const std::vector<Read::Frame> expected = {
      {0x00, {0x41, 0xDB, 0xDC, 0x42}, true, 0},
      {0x09, {0x00, 1, 2, 0xC0, 4, 5, 6, 7, 0x32}, false, 7},
      {0x09, {0x00, 0x00, 0x01, 0x9C, 0xDB, 0xDA, 0xFD, 0x04}, true, 20},
      {0x05, {}, false, 32},
  };
  TempDir dir;
  const std::string path = write_capture(dir, capture);
  // Blocks from one byte to larger than the whole capture, so that FENDs and escapes fall on every
  // kind of block boundary.
  for (const std::size_t block : {1, 2, 3, 6, 11, 64}) {
    SCOPED_TRACE(block);
    const Read got = read_all(path, block);
    EXPECT_EQ(got.frames, expected);
    EXPECT_EQ(got.error, std::nullopt);
    EXPECT_EQ(got.consumed, capture.size());
  }
}

// consumed stops after the last complete frame: in the case without a final FEND, C0 00 41 C0 is 4
// bytes, and the bytes after it are not counted.
TEST(KissFrameReader, EndsInsideAFrameWithTheEndOfFileError) {
  const struct {
    const char* name;
    Bytes capture;
    std::size_t frames;
    std::uint64_t consumed;
  } cases[] = {
      {"empty capture", {}, 0, 0},
      {"one byte", {0xC0}, 0, 0},
      {"last frame without its FEND", {0xC0, 0x00, 0x41, 0xC0, 0xC0, 0x00, 0x42}, 1, 4},
      {"cut inside a block", {0xC0, 0x09, 0x00, 1, 2, 3}, 0, 0},
      {"cut before the FEND of an escaped block", {0xC0, 0x09, 0x00, 0x00, 0x01, 0x9C, 0xDB, 0xDC, 0xDA, 0xFD, 0x04},
       0, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = write_capture(dir, c.capture);
    for (const std::size_t block : {1, 4, 1024}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      const Read got = read_all(path, block);
      EXPECT_EQ(got.frames.size(), c.frames);
      EXPECT_EQ(got.error, platform::io_code::read_beyond_end_of_file);
      EXPECT_EQ(got.consumed, c.consumed);
    }
  }
}

// The buffer holds one block, grows only for a frame longer than that, and
// never holds more than the capture did when it was opened.
TEST(KissFrameReader, BufferNeverOutgrowsTheCapture) {
  // FEND, command 0, length bytes of 0x41, then FEND, so length + 3 bytes: frame_of(1000) is 1003
  // bytes, the bound below.
  const auto frame_of = [](std::size_t length) {
    Bytes frame(length + 3, 0x41);
    frame.front() = frame.back() = 0xC0;
    frame[1] = 0x00;
    return frame;
  };
  Bytes short_frames;
  for (int i = 0; i < 100; ++i) short_frames.insert(short_frames.end(), {0xC0, 0x00, 0x41, 0x42, 0xC0});
  const struct {
    const char* name;
    Bytes capture;
    std::size_t block;
    std::size_t most;  // the buffer's largest size
  } cases[] = {
      {"short frames in small blocks", short_frames, 16, 16},
      {"a capture smaller than a block", short_frames, kDefaultBlock, short_frames.size()},
      {"one frame in blocks of a byte", frame_of(1000), 1, 1003},
      {"one frame in blocks of seven", frame_of(1000), 7, 1003},
      {"a frame of three default blocks", frame_of(3 * kDefaultBlock), kDefaultBlock, 3 * kDefaultBlock + 3},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Read got = read_all(write_capture(dir, c.capture), c.block);
    EXPECT_EQ(got.error, std::nullopt);
    EXPECT_EQ(got.consumed, c.capture.size());
    EXPECT_LE(got.buffer_size, c.most);
  }
}

}  // namespace
