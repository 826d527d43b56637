/*
 * Tests capture::carrega, which reads a KISS capture file in blocks and turns each frame into a
 * line of hex text. Memo1 gets every frame, Memo2 the frames the reader takes for the satellite's
 * by their source address, and Memo4 the time-stamp frames, with frame_count following Memo2. Each
 * load goes through load_file, which records the counts passed to the progress callback, the code
 * of any platform::IoError and whether the file ended up closed. Results are checked against
 * written expectations and against test_support::reference_read, a byte-by-byte reading of the
 * same rules, over cut captures, shifted block boundaries and long frames. capture::restaura, run
 * after a load, fills Memo3 with the unescaped satellite lines.
 */
#include "capture/capture_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "capture/unescape.h"
#include "platform/runtime/errors.h"
#include "tests/support/reference_reader.h"
#include "tests/platform/temp_dir.h"

namespace {

using capture::FrameLists;
using capture::LineList;
using test_support::ReferenceLists;
using test_support::TempDir;

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes one for one into a std::string, the form that the files and the reference
// reader take.
std::string as_text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Lets frames be chained with +; `a` is taken by value and returned with `b` appended.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An AX.25 header from CQ to TAPIR1 (source SSID byte E1), then `info`.
Bytes satellite_frame(const Bytes& info = {0x48, 0x49}) {
  const Bytes header = {0x86, 0xA2, 0x40, 0x40, 0x40, 0x40, 0x60, 0xA8,
                        0x82, 0xA0, 0x92, 0xA4, 0x62, 0xE1, 0x03, 0xF0};
  return header + info;
}
// The default satellite frame as the reader writes it: each byte as two upper-case hex digits and
// a space, the last byte included.
const std::string kSatelliteLine = "86 A2 40 40 40 40 60 A8 82 A0 92 A4 62 E1 03 F0 48 49 ";

// A KISS frame: FEND, the command byte, the data as given with no escaping added, and a closing
// FEND.
Bytes kiss(std::uint8_t command, const Bytes& data) { return Bytes{0xC0, command} + data + Bytes{0xC0}; }

// What one load leaves: the lists, each value passed to the progress callback, the IoError code if
// one was thrown, and whether the file was closed afterwards.
struct Loaded {
  FrameLists lists;
  std::vector<std::int32_t> progress;
  std::optional<int> error;
  bool closed = false;
};

// The reader's own block size, used whenever a test gives none.
constexpr std::size_t kDefaultBlock = capture::KissFrameReader::kDefaultBlockSize;
// Reads of a few bytes put every kind of frame across a block boundary.
constexpr std::size_t kBlockSizes[] = {1, 2, 3, 5, 9, 16, kDefaultBlock};

// Loads `path` with reads of `block` bytes and turns an IoError into its code, so that the lists
// filled before the error can still be checked.
Loaded load_file(const std::string& path, std::size_t block = kDefaultBlock) {
  platform::CaptureFile file(path);
  Loaded out;
  try {
    capture::carrega(
        file, out.lists, [&](std::int32_t count) { out.progress.push_back(count); }, block);
  } catch (const platform::IoError& error) {
    out.error = error.code();
  }
  // Read after an error too, so a load is expected to leave the file closed on both paths.
  out.closed = !file.is_open();
  return out;
}

// A new name each time: truncating a file just written makes some file
// systems flush it to disk first.
std::string capture_file(const TempDir& dir, std::string_view bytes) {
  // The serial keeps growing across all tests in the process, so no name comes back within a run.
  static int serial = 0;
  const std::string path = dir.file("capture-" + std::to_string(++serial) + ".kss");
  test_support::write_file(path, bytes);
  return path;
}

// Writes, loads and removes the file, for the sweeps that make thousands of captures.
Loaded load_bytes(const TempDir& dir, std::string_view bytes, std::size_t block = kDefaultBlock) {
  const std::string path = capture_file(dir, bytes);
  Loaded loaded = load_file(path, block);
  std::filesystem::remove(path);
  return loaded;
}

// Copies the lines out of the LineList so gtest can compare and print whole lists.
std::vector<std::string> lines_of(const LineList& list) { return {list.begin(), list.end()}; }

// Everything a load leaves is what byte-by-byte reading leaves.
void expect_as_reference(const Loaded& got, const ReferenceLists& want, const std::string& context) {
  EXPECT_EQ(lines_of(got.lists.Memo1), want.all) << context;
  EXPECT_EQ(lines_of(got.lists.Memo2), want.satellite) << context;
  EXPECT_EQ(lines_of(got.lists.Memo4), want.time_stamps) << context;
  // carrega never fills Memo3; only restaura does.
  EXPECT_TRUE(got.lists.Memo3.empty()) << context;
  EXPECT_EQ(got.lists.frame_count, want.frame_count()) << context;
  // The progress counts must match call for call, not only the last one.
  EXPECT_EQ(got.progress, want.progress) << context;
  // Code 100 is expected exactly when the reference reading sets ran_out, and no code otherwise.
  EXPECT_EQ(got.error, want.ran_out ? std::optional<int>(100) : std::nullopt) << context;
  EXPECT_TRUE(got.closed) << context;
}

std::string source_dir() {
  // Without TAPIR_SOURCE_DIR the current directory is used, so the demo capture is found only when
  // the tests run from the source tree.
  const char* dir = std::getenv("TAPIR_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string read_demo() { return test_support::read_file(source_dir() + "/samples/demo.kss"); }

using Lines = std::vector<std::string>;

// A time stamp as gr-satellites writes it: 00 00 01 9C C0 DA FD 04 with the
// 0xC0 escaped.
const Bytes kGrStamp = {0x00, 0x00, 0x01, 0x9C, 0xDB, 0xDC, 0xDA, 0xFD, 0x04};
// The hex line kGrStamp reads back to: the escape pair becomes a single byte, leaving eight bytes.
const std::string kGrLine = "00 00 01 9C C0 DA FD 04 ";

// Each case is loaded from one file once per block size and checked against its own expected lines
// and against the reference reading. When no error was thrown, the lines are also unescaped with
// restaura.
TEST(Carrega, SortsFramesAsTheReadingRulesSay) {
  // Two eight-byte time-stamp blocks, with the ninth byte of the first dropped.
  const std::string kTwoBlocks = "00 11 22 33 44 55 66 77 00 A1 A2 A3 A4 A5 A6 A7 ";
  // A 14-byte frame that still passes the satellite test, since its sixth letter and SSID bytes
  // are not compared.
  const std::string kOtherTapir = "86 A2 40 40 40 40 60 A8 82 A0 92 A4 64 61 ";
  // Command 0x09 lines go to Memo4; a block starting with 00 is kept as eight bytes even with a
  // FEND inside, and a ninth byte before the FEND is dropped. Other commands are read as data, and
  // escapes stay as they are in Memo1 and Memo2. A capture that ends inside a frame keeps its
  // whole frames and gives code 100.
  const struct {
    const char* name;
    Bytes capture;
    Lines all, satellite, time_stamps;
    std::optional<int> error;
  } cases[] = {
      {"satellite frame", kiss(0x00, satellite_frame()), {kSatelliteLine}, {kSatelliteLine}, {}, {}},
      {"one byte", kiss(0x00, {0x41}), {"41 "}, {}, {}, {}},
      {"no data", kiss(0x00, {}), {""}, {}, {}, {}},
      {"numeric time stamp", kiss(0x09, {0x00, 0x00, 0x01, 0x4A, 0x5B, 0x6C, 0x7D, 0x8E}),
       {"00 00 01 4A 5B 6C 7D 8E "}, {}, {"00 00 01 4A 5B 6C 7D 8E "}, {}},
      {"FEND inside the block", kiss(0x09, {0x00, 0x00, 0x01, 0xC0, 0x11, 0x22, 0x33, 0x44}),
       {"00 00 01 C0 11 22 33 44 "}, {}, {"00 00 01 C0 11 22 33 44 "}, {}},
      {"byte after the block dropped",
       kiss(0x09, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}),
       {"00 11 22 33 44 55 66 77 "}, {}, {"00 11 22 33 44 55 66 77 "}, {}},
      {"two blocks",
       kiss(0x09, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,  // 0x88 dropped
                   0x00, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}),
       {kTwoBlocks}, {}, {kTwoBlocks}, {}},
      {"text time stamp", kiss(0x09, {0x32, 0x30}), {"32 30 "}, {}, {"32 30 "}, {}},
      {"block after text bytes", kiss(0x09, {0x32, 0x00, 0xC0, 0xDB, 3, 4, 5, 6, 7}),
       {"32 00 C0 DB 03 04 05 06 07 "}, {}, {"32 00 C0 DB 03 04 05 06 07 "}, {}},
      {"escape stays", kiss(0x00, {0xDB, 0xDC, 0x41}), {"DB DC 41 "}, {}, {}, {}},
      {"other command read as data", kiss(0x05, {0x00, 0x41}), {"00 41 "}, {}, {}, {}},
      {"time stamp of the satellite", kiss(0x09, satellite_frame()), {kSatelliteLine}, {kSatelliteLine},
       {kSatelliteLine}, {}},
      {"escaped time stamp of the satellite", kiss(0x09, satellite_frame({0xDB, 0xDC})),
       {kSatelliteLine.substr(0, 48) + "DB DC "}, {kSatelliteLine.substr(0, 48) + "DB DC "},
       {kSatelliteLine.substr(0, 48) + "DB DC "}, {}},
      {"sixth letter and SSID not compared",
       kiss(0x00, Bytes{0x86, 0xA2, 0x40, 0x40, 0x40, 0x40, 0x60, 0xA8, 0x82, 0xA0, 0x92, 0xA4, 0x64, 0x61}),
       {kOtherTapir}, {kOtherTapir}, {}, {}},
      {"source test on the escaped line", kiss(0x00, Bytes{0xDB, 0xDC} + satellite_frame()),
       {"DB DC " + kSatelliteLine}, {}, {}, {}},
      {"no FEND first", Bytes{0x41, 0x00, 0x42, 0xC0}, {"42 "}, {}, {}, {}},
      {"one FEND too many",
       kiss(0x00, {0x41}) + Bytes{0xC0} + kiss(0x00, satellite_frame()) + kiss(0x00, satellite_frame()),
       {"41 ", "00 " + kSatelliteLine, kSatelliteLine}, {kSatelliteLine}, {}, {}},
      {"last frame without FEND", kiss(0x00, satellite_frame()) + Bytes{0xC0, 0x00, 0x41},
       {kSatelliteLine}, {kSatelliteLine}, {}, 100},
      {"cut inside a block", kiss(0x00, {0x41}) + Bytes{0xC0, 0x09, 0x00, 0x01, 0x02}, {"41 "}, {}, {}, 100},
      {"cut before the byte after a block", Bytes{0xC0, 0x09, 0x00, 1, 2, 3, 4, 5, 6, 7}, {}, {}, {}, 100},
      {"one single byte", Bytes{0xC0}, {}, {}, {}, 100},
      // Time-stamp blocks written KISS-escaped (gr-satellites): exactly eight
      // bytes up to the FEND once FESC TFEND and FESC TFESC are read back.
      {"escaped block", kiss(0x09, kGrStamp), {kGrLine}, {}, {kGrLine}, {}},
      {"escaped block with both escapes",
       kiss(0x09, {0x00, 0xDB, 0xDC, 0xDB, 0xDD, 0x44, 0x55, 0x66, 0x77, 0x88}),
       {"00 C0 DB 44 55 66 77 88 "}, {}, {"00 C0 DB 44 55 66 77 88 "}, {}},
      {"escaped block after text bytes", kiss(0x09, Bytes{0x32} + kGrStamp), {"32 " + kGrLine}, {},
       {"32 " + kGrLine}, {}},
      {"escaped block after a dropped byte",
       kiss(0x09, Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88} + kGrStamp),
       {"00 11 22 33 44 55 66 77 " + kGrLine}, {}, {"00 11 22 33 44 55 66 77 " + kGrLine}, {}},
      {"escaped block, then the next frame", kiss(0x09, kGrStamp) + kiss(0x00, satellite_frame()),
       {kGrLine, kSatelliteLine}, {kSatelliteLine}, {kGrLine}, {}},
      {"escaped block cut before its FEND", Bytes{0xC0, 0x09} + kGrStamp, {}, {}, {}, 100},
      // Raw blocks and near misses read as they always have.
      {"raw block with an escape pair inside", kiss(0x09, {0x00, 0x00, 0x01, 0xDB, 0xDC, 0x22, 0x33, 0x44}),
       {"00 00 01 DB DC 22 33 44 "}, {}, {"00 00 01 DB DC 22 33 44 "}, {}},
      {"seven bytes unescaped", kiss(0x09, {0x00, 0x01, 0xDB, 0xDC, 0xDB, 0xDC, 0x04, 0x05, 0x06}),
       {"00 01 DB DC DB DC 04 05 "}, {}, {"00 01 DB DC DB DC 04 05 "}, {}},
      {"nine bytes unescaped", kiss(0x09, {0x00, 0x01, 0x02, 0xDB, 0xDC, 0x04, 0x05, 0x06, 0x07, 0x08}),
       {"00 01 02 DB DC 04 05 06 08 "}, {}, {"00 01 02 DB DC 04 05 06 08 "}, {}},
      {"FESC followed by another byte", kiss(0x09, {0x00, 0x00, 0x01, 0x9C, 0xDB, 0x41, 0xDA, 0xFD, 0x04}),
       {"00 00 01 9C DB 41 DA FD "}, {}, {"00 00 01 9C DB 41 DA FD "}, {}},
      {"FESC right before the FEND", kiss(0x09, {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0xDB, 0xDC, 0xDB}),
       {"00 01 02 03 04 05 DB DC "}, {}, {"00 01 02 03 04 05 DB DC "}, {}},
  };
  // One file per case, read again for each block size.
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = capture_file(dir, as_text(c.capture));
    for (const std::size_t block : kBlockSizes) {
      const std::string context = std::string(c.name) + ", blocks of " + std::to_string(block);
      Loaded got = load_file(path, block);
      EXPECT_EQ(lines_of(got.lists.Memo1), c.all) << context;
      EXPECT_EQ(lines_of(got.lists.Memo2), c.satellite) << context;
      EXPECT_EQ(lines_of(got.lists.Memo4), c.time_stamps) << context;
      // frame_count must equal the number of satellite lines.
      EXPECT_EQ(got.lists.frame_count, static_cast<std::int32_t>(c.satellite.size())) << context;
      EXPECT_EQ(got.error, c.error) << context;
      EXPECT_TRUE(got.closed) << context;
      // The rules written out plainly agree, so the sweeps below can trust them.
      expect_as_reference(got, test_support::reference_read(as_text(c.capture)), context);
      // What the reader noted about escapes leads the unescaping to the same lines.
      if (got.error) continue;
      // restaura makes one Memo3 line for each Memo2 line, in order, and each must equal
      // unescape_line of the expected satellite line.
      capture::restaura(got.lists);
      ASSERT_EQ(got.lists.Memo3.size(), c.satellite.size()) << context;
      for (std::size_t k = 0; k < c.satellite.size(); ++k) {
        EXPECT_EQ(got.lists.Memo3[k], capture::unescape_line(c.satellite[k])) << context;
      }
    }
  }
}

// A frame cut after one data byte makes the IoError carry this message text in what().
TEST(Carrega, ReportsTheEndOfFileMessage) {
  TempDir dir;
  const std::string path = dir.file("cut.kss");
  test_support::write_file(path, as_text(Bytes{0xC0, 0x00, 0x41}));
  platform::CaptureFile file(path);
  FrameLists lists;
  try {
    capture::carrega(file, lists);
    // Reached only if carrega returns without throwing.
    ADD_FAILURE() << "no error at the end of the file";
  } catch (const platform::IoError& error) {
    EXPECT_STREQ(error.what(), "Read beyond end of file");
  }
}

// Frames of every kind the reading rules tell apart, one after the other.
Bytes tricky_capture() {
  // Eight frames, one of each kind the cases above tell apart: raw blocks, a satellite frame with
  // escapes, an empty frame, text before a block, another command, escaped blocks and an FESC
  // before a plain byte.
  Bytes tricky;
  for (const Bytes& frame :
       {kiss(0x09, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,  // two blocks, a FEND inside
                    0x00, 0xC0, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}),
        kiss(0x00, satellite_frame({0xDB, 0xDC, 0xDB, 0xDD, 0x41})), kiss(0x00, {}),
        kiss(0x09, {0x32, 0x30, 0x00, 1, 2, 3, 4, 5, 6, 7, 0xC0}), kiss(0x07, {0x41, 0x42}),
        kiss(0x09, kGrStamp), kiss(0x09, {0x00, 0x00, 0x01, 0x9C, 0xDB, 0x41, 0xDA, 0xFD, 0x04}),
        kiss(0x09, Bytes{0x00, 1, 2, 3, 4, 5, 6, 7, 0x99} + kGrStamp)}) {
    tricky = tricky + frame;
  }
  return tricky;
}

// Captures cut after every byte end as byte-by-byte reading ends.
TEST(Carrega, EveryTruncationLeavesWhatByteWiseReadingLeaves) {
  const std::string tricky = as_text(tricky_capture());
  const std::string demo = read_demo();
  ASSERT_GT(demo.size(), 1000u);
  TempDir dir;
  // Every length from 0 to the whole capture, each read with four block sizes, with the reference
  // deciding what a cut at that length leaves.
  for (std::size_t length = 0; length <= tricky.size(); ++length) {
    const std::string_view cut = std::string_view(tricky).substr(0, length);
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{5}, kDefaultBlock}) {
      expect_as_reference(load_bytes(dir, cut, block), test_support::reference_read(cut),
                          "cut at " + std::to_string(length) + ", blocks of " + std::to_string(block));
    }
    // Stops at the first length that fails, so the output shows one report instead of one for
    // every length after it.
    if (HasFailure()) return;
  }
  // The demo capture is cut at every length too; the size check above makes sure a real file was
  // read rather than an empty one.
  for (std::size_t length = 0; length <= demo.size(); ++length) {
    const std::string_view cut = std::string_view(demo).substr(0, length);
    // Blocks of some tens of bytes, each a read of its own, cut the demo's frames everywhere.
    const std::size_t block = length % 2 ? kDefaultBlock : 32 + length % 97;
    expect_as_reference(load_bytes(dir, cut, block), test_support::reference_read(cut),
                        "demo cut at " + std::to_string(length) + ", blocks of " + std::to_string(block));
    if (HasFailure()) return;
  }
}

// Every frame of the tricky capture starting at every place of a block, for
// blocks shorter and longer than its frames.
TEST(Carrega, FramesAcrossBlockBoundariesAreReadWhole) {
  const Bytes tricky = tricky_capture();
  TempDir dir;
  // Shifts from 0 up to the block size put every tricky frame at every offset within a block.
  for (const std::size_t block : {1, 2, 3, 4, 7, 8, 9, 10, 16, 17, 31, 64}) {
    for (std::size_t shift = 0; shift <= block; ++shift) {
      // A filler frame shifts the rest by `shift` bytes against the blocks.
      const std::string capture = as_text(kiss(0x00, Bytes(shift, 0x41)) + tricky);
      expect_as_reference(load_bytes(dir, capture, block), test_support::reference_read(capture),
                          "blocks of " + std::to_string(block) + ", shifted by " + std::to_string(shift));
      if (HasFailure()) return;
    }
  }
}

// A frame longer than a block makes the buffer grow, with small blocks and with the default.
TEST(Carrega, FramesLongerThanABlockAreReadWhole) {
  // Each capture has a frame longer than its block: 1000 FESC bytes, 999 text bytes before a
  // block, cut-off runs of 500 bytes and of two default blocks, and a frame of three blocks plus
  // five bytes.
  const struct {
    const char* name;
    Bytes capture;
    std::size_t block;
  } cases[] = {
      {"long data frame", kiss(0x00, {0x41}) + kiss(0x00, Bytes(1000, 0xDB)) + kiss(0x00, {0x43}), 7},
      {"long text time stamp", kiss(0x09, Bytes(999, 0x32) + kGrStamp) + kiss(0x00, {0x43}), 5},
      {"long frame cut short", kiss(0x00, {0x41}) + Bytes{0xC0, 0x00} + Bytes(500, 0x42), 3},
      {"frame of three blocks", kiss(0x00, {0x41}) + kiss(0x00, Bytes(3 * kDefaultBlock + 5, 0x42)) +
                                    kiss(0x00, {0x43}), kDefaultBlock},
      {"frame of two blocks cut short", kiss(0x00, {0x41}) + Bytes{0xC0, 0x00} + Bytes(2 * kDefaultBlock, 0x42),
       kDefaultBlock},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string text = as_text(c.capture);
    expect_as_reference(load_bytes(dir, text, c.block), test_support::reference_read(text), c.name);
  }
}

// Clearing between loads must leave nothing from the demo, so every list holds only the small
// capture's one frame.
TEST(Carrega, ALoadAfterClearingReplacesWhatTheLastLeft) {
  TempDir dir;
  const std::string big = dir.file("big.kss");
  const std::string small = dir.file("small.kss");
  test_support::write_file(big, read_demo());
  test_support::write_file(small, as_text(kiss(0x00, satellite_frame({0xDB, 0xDC}))));
  FrameLists lists;
  for (const std::string& path : {big, small}) {
    lists.clear();
    platform::CaptureFile file(path);
    capture::carrega(file, lists);
    capture::restaura(lists);
  }
  EXPECT_EQ(lists.frame_count, 1);
  EXPECT_EQ(lines_of(lists.Memo1), Lines{kSatelliteLine.substr(0, 48) + "DB DC "});
  // Its escape pair DB DC reads back as the single byte C0 in Memo3, while Memo1 keeps the pair.
  EXPECT_EQ(lines_of(lists.Memo3), Lines{kSatelliteLine.substr(0, 48) + "C0 "});
  EXPECT_TRUE(lists.Memo4.empty());
  // Asking for a line past the last one gives an empty string.
  EXPECT_EQ(lists.Memo2.line(2), "");
}

// The file is opened before more bytes are appended; the reader stops at the size the file had at
// open.
TEST(Carrega, ReadsAGrowingCaptureUpToItsSizeAtOpen) {
  TempDir dir;
  const std::string path = dir.file("live.kss");
  const std::string first = as_text(kiss(0x00, satellite_frame()) + kiss(0x09, {0x32}));
  test_support::write_file(path, first);
  platform::CaptureFile file(path);
  // The appended bytes are a frame with no closing FEND, so reading them would throw; the two
  // frames that were there at open are read, with no error.
  std::ofstream(path, std::ios::binary | std::ios::app) << as_text(Bytes{0xC0, 0x00, 0x41});
  FrameLists lists;
  capture::carrega(file, lists);
  EXPECT_EQ(lists.Memo1.size(), 2u);
  EXPECT_EQ(lists.frame_count, 1);
  EXPECT_FALSE(file.is_open());
}

// The file shrinks after it is opened, so the reader runs out after the two frames that remain and
// throws code 100, with the file still closed.
TEST(Carrega, ACaptureThatShrankEndsWithTheEndOfFileError) {
  TempDir dir;
  const std::string path = dir.file("cut.kss");
  const std::string two = as_text(kiss(0x00, satellite_frame()) + kiss(0x00, satellite_frame()));
  test_support::write_file(path, two + two);
  platform::CaptureFile file(path);
  std::filesystem::resize_file(path, two.size());  // cut between two frames
  const Loaded got = [&] {
    Loaded out;
    try {
      capture::carrega(file, out.lists);
    } catch (const platform::IoError& error) {
      out.error = error.code();
    }
    out.closed = !file.is_open();
    return out;
  }();
  EXPECT_EQ(got.lists.frame_count, 2);
  EXPECT_EQ(got.error, 100);
  EXPECT_TRUE(got.closed);
}

// Other stations' passes: some start without FEND, some lack command bytes,
// some end inside a frame.
TEST(Carrega, RealCapturesReadAsTheRulesSay) {
  const char* shared = std::getenv("TAPIR_SHARED_DIR");
  const std::filesystem::path dir = std::filesystem::path(shared ? shared : "") / "captures" / "real";
  // Needs TAPIR_SHARED_DIR to hold a captures/real folder; otherwise the test is skipped.
  if (!shared || !std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real captures at " << dir;
  int files = 0;
  int cut_short = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".kss") continue;
    ++files;
    const std::string capture = test_support::read_file(entry.path().string());
    const ReferenceLists want = test_support::reference_read(capture);
    const Loaded got = load_file(entry.path().string());
    expect_as_reference(got, want, entry.path().filename().string());
    // None of these captures holds a TAPIR1 frame, and each gives at least one line.
    EXPECT_EQ(got.lists.frame_count, 0) << "no TAPIR1 frame in " << entry.path();
    EXPECT_FALSE(got.lists.Memo1.empty()) << entry.path();
    if (got.error) ++cut_short;
  }
  EXPECT_GT(files, 0);
  // At least one file must end inside a frame, so the end-of-file path is run on real data.
  EXPECT_GT(cut_short, 0) << "some of these captures end inside a frame";
}

}  // namespace
