/*
 * Builds a CaptureIndex from a KISS capture. read_capture_index takes frames one by one from the
 * KISS reader and hands each to append. append copies the frame's bytes to the end of the single
 * store, unescapes them in place where needed, and records the frame's entry and its index in the
 * satellite or time-stamp list. Both lists grow in frame order, so they stay ascending;
 * satellite_number's binary search relies on that. The free helpers turn a time-stamp frame into
 * milliseconds and bytes into hex text.
 */
#include "station/frames/capture_index.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "capture/capture_reader.h"
#include "capture/kiss_bytes.h"
#include "capture/kiss_frame_reader.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/errors.h"
#include "telemetry/reception_stamp.h"

namespace station {

namespace {

constexpr std::size_t kCancelCheckEvery = 4096;  // frames between looks at the cancel flag

}  // namespace

std::optional<std::int64_t> time_stamp_ms(std::span<const std::uint8_t> frame) noexcept {
  return telemetry::reception_milliseconds(telemetry::reception_stamp(frame));
}

std::string hex_line(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Three characters per byte, the third left as the blank set here: {0x0A, 0xFF} gives "0A FF "
  // with a trailing blank.
  std::string line(bytes.size() * 3, ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    line[3 * i] = kDigits[bytes[i] >> 4];
    line[3 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return line;
}

std::uint32_t CaptureIndex::satellite_number(std::size_t index) const noexcept {
  // satellite_ is ascending, so lower_bound finds `index` if it is there, and its position plus
  // one is the number: with satellite_ {3, 7, 9}, frame 7 is number 2 and frame 8 is 0.
  const auto found = std::lower_bound(satellite_.begin(), satellite_.end(), index);
  if (found == satellite_.end() || *found != index) return 0;
  return static_cast<std::uint32_t>(found - satellite_.begin()) + 1;
}

std::optional<std::span<const std::uint8_t>> CaptureIndex::time_stamp(std::size_t k) const noexcept {
  if (k >= time_stamps_.size()) return std::nullopt;
  return bytes(time_stamps_[k]);
}

std::optional<std::int64_t> CaptureIndex::reception_ms(std::size_t k) const noexcept {
  const auto stamp = time_stamp(k);
  // Empty both when there is no k-th time stamp and when its content gives no time.
  return stamp ? time_stamp_ms(*stamp) : std::nullopt;
}

std::size_t CaptureIndex::memory_bytes() const noexcept {
  // Counts capacities rather than sizes, so room reserved but unused is included.
  return bytes_.capacity() + frames_.capacity() * sizeof(FrameEntry) +
         (satellite_.capacity() + time_stamps_.capacity()) * sizeof(std::uint32_t);
}

void CaptureIndex::append(std::uint8_t command, std::span<const std::uint8_t> stored, bool has_fesc) {
  FrameEntry entry;
  entry.offset = bytes_.size();
  entry.command = command;
  entry.satellite = capture::is_satellite_frame(stored);
  // Taken before the push, so it equals the new entry's position in frames_.
  const std::size_t index = frames_.size();
  bytes_.insert(bytes_.end(), stored.begin(), stored.end());
  entry.size = static_cast<std::uint32_t>(stored.size());
  // Data frames are kept unescaped, as the decoder window reads the satellite's.
  const bool is_time_stamp = command == capture::kiss::kTimeStampCommand;
  // Satellite frames are always unescaped, and so are frames that are not time stamps. Time-stamp
  // frames from other sources keep their stored bytes. The result overwrites the copy from its
  // start, and the store is cut back to the returned length.
  if (has_fesc && (entry.satellite || !is_time_stamp)) {
    std::uint8_t* const start = bytes_.data() + entry.offset;
    entry.size = static_cast<std::uint32_t>(capture::unescape_bytes({start, stored.size()}, start));
    bytes_.resize(entry.offset + entry.size);
  }
  frames_.push_back(entry);
  if (entry.satellite) satellite_.push_back(static_cast<std::uint32_t>(index));
  if (is_time_stamp) time_stamps_.push_back(static_cast<std::uint32_t>(index));
}

CaptureIndex read_capture_index(const std::string& path, const std::atomic<bool>* cancel,
                                std::atomic<std::uint64_t>* consumed) {
  CaptureIndex index;
  try {
    platform::CaptureFile file(path);
    index.capture_size_ = file.size();
    // This CaptureIndexError is not an IoError, so the outer catch lets it pass through unchanged.
    if (file.size() == 0) throw CaptureIndexError{"The capture is empty."};
    // The frames' bytes are never more than the capture's; most captures
    // hold about one frame per 100 bytes.
    index.bytes_.reserve(file.size());
    // Sized from the file: a 64 000-byte capture reserves 1000 entries and 500 in each index list;
    // the shrink at the end returns what is unused.
    index.frames_.reserve(file.size() / 64);
    index.satellite_.reserve(file.size() / 128);
    index.time_stamps_.reserve(file.size() / 128);
    capture::KissFrameReader reader(file);
    capture::KissFrame frame;
    try {
      for (std::size_t n = 1; reader.next(frame); ++n) {
        index.append(frame.command, frame.bytes, frame.has_fesc);
        // Cancel and progress are looked at only every 4096th frame, so a cancel takes effect up
        // to that many frames late.
        if (n % kCancelCheckEvery == 0) {
          if (cancel && cancel->load(std::memory_order_relaxed)) throw CaptureIndexError{"Cancelled.", true};
          if (consumed) consumed->store(reader.consumed(), std::memory_order_relaxed);
        }
      }
    } catch (const platform::IoError& error) {
      // A failure before any frame is rethrown, and the outer catch turns it into
      // CaptureIndexError, except for an end of file inside the first frame. Otherwise the frames
      // read so far are kept, and problem_ records why, with cut_short set only for the
      // end-of-file case.
      if (index.frames_.empty() && error.code() != platform::io_code::read_beyond_end_of_file) throw;
      index.problem_ = CaptureIndex::Problem{error.what(),
                                             error.code() == platform::io_code::read_beyond_end_of_file};
    }
    // Reports the whole file as read even when reading stopped early, so a progress bar finishes.
    if (consumed) consumed->store(file.size(), std::memory_order_relaxed);
  } catch (const platform::IoError& error) {
    throw CaptureIndexError{error.what()};
  }
  index.frames_.shrink_to_fit();
  index.satellite_.shrink_to_fit();
  index.time_stamps_.shrink_to_fit();
  return index;
}

}  // namespace station
