#include "capture/capture_reader.h"

#include <array>
#include <new>

#include "capture/hex_run.h"

namespace capture {

namespace {

// The satellite's call sign TAPIR with each code shifted left, where the
// AX.25 source address starts (data byte 8).
constexpr std::array<std::uint8_t, 5> kSatelliteSource = {0xA8, 0x82, 0xA0, 0x92, 0xA4};
constexpr std::size_t kSatelliteSourceAt = 7;

// The hex-text line of a frame's bytes, in the lists' text store.
std::string_view line_of(std::span<const std::uint8_t> bytes, TextStore& text, HexWriter put_hex) {
  if (bytes.empty()) return {};
  char* const start = text.allocate(3 * bytes.size() + 1);  // the writer may write one past
  char* const end = put_hex(start, bytes.data(), bytes.size());
  text.shrink_last(end);
  return {start, static_cast<std::size_t>(end - start)};
}

// Room for the most that a capture of `size` bytes can give: 3 characters of
// text per byte, one frame per 3 bytes. Only the pages written are ever taken,
// nothing is copied as the lists grow, and each frame is written as it is
// read. A hint only: without the room, the lists grow as they go.
void reserve_for(std::uint64_t size, FrameLists& lists) noexcept {
  if (size >= (std::uint64_t{1} << 40)) return;
  const auto bytes = static_cast<std::size_t>(size);
  const std::size_t most_frames = bytes / 3 + 1;
  try {
    lists.text.reserve(3 * bytes + 1);
    lists.lines->reserve(lists.lines->size() + most_frames);
    lists.Memo1.reserve(lists.Memo1.size() + most_frames);
    lists.Memo2.reserve(lists.Memo2.size() + most_frames);
    lists.Memo4.reserve(lists.Memo4.size() + most_frames);
    lists.memo2_escaped.reserve(lists.memo2_escaped.size() + most_frames);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

bool is_satellite_frame(std::span<const std::uint8_t> stored) noexcept {
  if (stored.size() < kSatelliteSourceAt + kSatelliteSource.size()) return false;
  for (std::size_t i = 0; i < kSatelliteSource.size(); ++i) {
    if (stored[kSatelliteSourceAt + i] != kSatelliteSource[i]) return false;
  }
  return true;
}

void carrega(platform::CaptureFile& capture, FrameLists& lists, const Progress& progress, std::size_t block_size) {
  struct Closer {
    platform::CaptureFile& file;
    ~Closer() { file.close(); }
  } closer{capture};
  reserve_for(capture.size(), lists);
  KissFrameReader reader(capture, block_size);
  KissFrame frame;
  const HexWriter put_hex = best_hex_writer();
  while (reader.next(frame)) {
    const std::string_view line = line_of(frame.bytes, lists.text, put_hex);
    lists.Memo1.append(line);
    const std::size_t last = lists.Memo1.size() - 1;
    if (is_satellite_frame(frame.bytes)) {
      lists.Memo2.append_same(lists.Memo1, last);
      ++lists.frame_count;
      lists.memo2_escaped.push_back(frame.has_fesc);  // the line holds a "DB " group where the bytes hold a FESC
    }
    if (frame.is_time_stamp()) lists.Memo4.append_same(lists.Memo1, last);
    if (progress) progress(lists.frame_count);
  }
}

}  // namespace capture
