#pragma once
// Records received frames into a KISS capture, in the layout the capture
// tools write and the capture reader reads: for each frame a reception time
// stamp (FEND 0x09, the eight bytes of the big-endian millisecond count as
// they stand, FEND), then the frame itself (FEND 0x00, the frame escaped,
// FEND). Only the satellite's frames get a stamp: readers give the n-th stamp
// of a capture to its n-th satellite frame, so a stamp before another
// station's frame would date every later beacon with an earlier frame's time. Each record goes to the operating system in one write before the
// next frame is taken, so a killed process loses at most the record being
// written.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/runtime/text_file.h"

namespace live {

enum class Stamp { with, without };

// The bytes one frame adds to a recording.
std::string kiss_record(std::int64_t received_ms, std::span<const std::uint8_t> ax25, Stamp stamp = Stamp::with);

class KissRecorder {
 public:
  // `write` is how bytes reach the file (write(2)'s contract); tests fail it
  // as a full disk would.
  explicit KissRecorder(platform::WriteBytes write = platform::host_write());
  ~KissRecorder();
  KissRecorder(const KissRecorder&) = delete;
  KissRecorder& operator=(const KissRecorder&) = delete;

  // Opens `path` for appending, creating it when it does not exist; an
  // existing recording is never truncated. A recording whose last byte is
  // not FEND was cut inside a frame: one FEND closes that frame, so that
  // every record after it reads from its own start. Returns the error text,
  // or nothing when the file is open.
  std::optional<std::string> open(const std::string& path);

  // Appends one record. A failed write (a full disk) takes back what it wrote
  // of the record and returns the error text; the next append tries again.
  std::optional<std::string> append(std::int64_t received_ms, std::span<const std::uint8_t> ax25);

  void close() noexcept;

  bool is_open() const noexcept { return fd_ >= 0; }
  const std::string& path() const noexcept { return path_; }
  std::uint64_t records() const noexcept { return records_; }     // appended since open()
  std::uint64_t failures() const noexcept { return failures_; }   // appends that failed
  bool closed_cut_frame() const noexcept { return closed_cut_frame_; }

 private:
  std::optional<std::string> write_all(const std::string& bytes);
  std::string error_text(const char* doing, int host_errno) const;

  platform::WriteBytes write_;
  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;  // the file's size after the last whole record
  std::uint64_t records_ = 0;
  std::uint64_t failures_ = 0;
  bool closed_cut_frame_ = false;
};

}  // namespace live
