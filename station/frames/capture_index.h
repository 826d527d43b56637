#pragma once
// A capture read once into compact form for the station window (standard C++
// only): every frame's bytes in one store, an entry per frame, and the
// satellite's frames paired with their reception time stamps. No hex text is
// made: a 64 MB capture takes about its own size in memory, and each cell
// of the table is decoded from the bytes when it is shown.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/kiss_bytes.h"

namespace station {

struct FrameEntry {
  std::uint64_t offset = 0;  // into CaptureIndex::bytes
  std::uint32_t size = 0;
  std::uint8_t command = 0;  // the KISS command byte
  bool satellite = false;    // sent by the satellite (its source call sign)

  bool is_time_stamp() const noexcept { return command == capture::kiss::kTimeStampCommand; }
};

class CaptureIndex {
 public:
  // Where the reading stopped, when it did not reach the end.
  struct Problem {
    std::string message;  // the reader's error text
    bool cut_short = false;  // the capture ended inside a frame: every complete frame is kept
  };

  std::size_t frame_count() const noexcept { return frames_.size(); }
  std::size_t satellite_count() const noexcept { return satellite_.size(); }

  const FrameEntry& frame(std::size_t index) const noexcept { return frames_[index]; }
  // Frame `index` of the capture (from 0): satellite and other data frames
  // unescaped, time-stamp frames as the reader keeps them.
  std::span<const std::uint8_t> bytes(std::size_t index) const noexcept {
    const FrameEntry& entry = frames_[index];
    return {bytes_.data() + entry.offset, entry.size};
  }
  // The capture's frame index of the satellite's frame k (from 0).
  std::size_t satellite_frame(std::size_t k) const noexcept { return satellite_[k]; }
  // The satellite's number (from 1) of a capture frame, 0 for other frames.
  std::uint32_t satellite_number(std::size_t index) const noexcept;

  // The k-th time-stamp frame (from 0), paired with the satellite's frame k
  // by position alone, as the decoder window pairs them; none past the last.
  std::optional<std::span<const std::uint8_t>> time_stamp(std::size_t k) const noexcept;
  // Its time in UTC milliseconds, for either form; none without a usable one.
  std::optional<std::int64_t> reception_ms(std::size_t k) const noexcept;

  const std::optional<Problem>& problem() const noexcept { return problem_; }
  std::uint64_t capture_size() const noexcept { return capture_size_; }
  // Bytes held, for the benchmark's figures.
  std::size_t memory_bytes() const noexcept;

  // Appends one frame read by the KISS reader or received live.
  void append(std::uint8_t command, std::span<const std::uint8_t> stored, bool has_fesc);

 private:
  friend CaptureIndex read_capture_index(const std::string&, const std::atomic<bool>*, std::atomic<std::uint64_t>*);

  std::vector<std::uint8_t> bytes_;
  std::vector<FrameEntry> frames_;
  std::vector<std::uint32_t> satellite_;
  std::vector<std::uint32_t> time_stamps_;
  std::optional<Problem> problem_;
  std::uint64_t capture_size_ = 0;
};

// Thrown when a capture cannot be opened, is empty, or the reading was cancelled.
struct CaptureIndexError {
  std::string message;
  bool cancelled = false;
};

// Reads the capture at `path`. A capture that ends inside a frame, or whose
// read fails midway, gives every complete frame and says why in problem().
// `cancel` is looked at between blocks (throws CaptureIndexError{cancelled});
// `consumed` follows the bytes read, for a progress bar.
CaptureIndex read_capture_index(const std::string& path, const std::atomic<bool>* cancel = nullptr,
                                std::atomic<std::uint64_t>* consumed = nullptr);

// A time-stamp frame's time in UTC milliseconds: eight bytes of milliseconds
// (bytes 3 to 8 read big-endian), or the text "YYYY-MM-DD hh:mm:ss.mmm UTC".
std::optional<std::int64_t> time_stamp_ms(std::span<const std::uint8_t> frame) noexcept;

// Bytes as hex text: two upper-case digits and a blank per byte.
std::string hex_line(std::span<const std::uint8_t> bytes);

}  // namespace station
