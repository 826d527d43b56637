#pragma once
// The KISS frames of a capture file, read in blocks and given one at a time as
// bytes, without any text made of them. Every reader of captures (the frame
// lists of the window and the batch decoder, streaming decoders) frames a
// capture through this one class.
//
// A frame, as the capture reader takes it: one opening byte (skipped, whatever
// its value), the command byte, the data up to the first FEND, that FEND.
// In a frame of command 0x09 a data byte 0x00 starts a time-stamp block: the
// eight bytes from it are taken whatever their values; the byte after them is
// the closing FEND, or else dropped (reading goes on after it), except when
// the block stands KISS-escaped as some capture tools (gr-satellites) write
// it: if the bytes from the block's start up to the next FEND, with FESC TFEND
// read as 0xC0 and FESC TFESC as 0xDB, are exactly eight, those eight bytes
// are the block and that FEND ends the frame.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "capture/kiss_bytes.h"
#include "platform/runtime/capture_file.h"

namespace capture {

struct KissFrame {
  std::uint8_t command = 0;  // 0x00 data, 0x09 time stamp; any other value is read like 0x00
  // The bytes the frame's line holds. A data frame: its data as stored, still
  // KISS-escaped. A time-stamp frame: the bytes kept (its blocks and the bytes
  // between them, without the dropped ones; an escaped block as its eight
  // bytes). They lie in the reader's buffer: valid until the next call of
  // next(), and the caller's to change until then (to unescape in place, say).
  std::span<std::uint8_t> bytes;
  bool has_fesc = false;      // whether `bytes` holds a FESC (0xDB): unescaping changes them
  std::uint64_t offset = 0;   // where the frame's opening byte stands in the capture

  bool is_time_stamp() const noexcept { return command == kiss::kTimeStampCommand; }
};

class KissFrameReader {
 public:
  static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

  // Reads `capture` from its current position (the start, as opened) in reads
  // of at most `block_size` bytes (at least 1). The buffer holds one block; a
  // frame longer than the buffer makes it grow (doubling), but it never holds
  // more than the capture did when it was opened. The caller keeps the capture
  // open while reading, and closes it.
  explicit KissFrameReader(platform::CaptureFile& capture, std::size_t block_size = kDefaultBlockSize);
  ~KissFrameReader();
  KissFrameReader(const KissFrameReader&) = delete;
  KissFrameReader& operator=(const KissFrameReader&) = delete;

  // The next frame. False once the last frame has ended exactly at the size
  // taken at open; the end is looked for only between frames, after at least
  // one frame, so the first call always reads one. When the capture ends
  // inside a frame (cut short, or shrunk since it was opened) it throws
  // platform::IoError 100 "Read beyond end of file", after every complete
  // frame has been given; a failed read throws its own IoError. After the end
  // or an error it returns false.
  bool next(KissFrame& frame);

  // Bytes of the capture up to the end of the last frame given: for progress.
  std::uint64_t consumed() const noexcept { return consumed_; }
  // Bytes the reader holds for its buffer.
  std::size_t buffer_size() const noexcept { return capacity_; }

 private:
  bool scan(KissFrame& frame) noexcept;
  std::uint8_t* scan_data() noexcept;
  std::uint8_t* scan_time_stamp(std::uint8_t* data, std::uint8_t*& kept_end) noexcept;
  void read_more();
  [[noreturn]] void ran_out();

  platform::CaptureFile& capture_;
  std::size_t block_size_;
  struct Free {
    void operator()(std::uint8_t* buffer) const noexcept;
  };
  std::unique_ptr<std::uint8_t, Free> buffer_;  // from malloc, so that it can grow with realloc
  std::size_t capacity_ = 0;
  std::uint8_t* frame_ = nullptr;  // the opening byte of the frame being read
  std::uint8_t* end_ = nullptr;    // the end of the bytes read
  std::uint64_t consumed_ = 0;
  // How far the frame being read has been scanned, from frame_, so that a
  // frame carried into the next block is not scanned again from its start.
  std::size_t scanned_ = 0;
  std::size_t kept_ = 0;  // a time-stamp frame: the bytes kept so far, at its data's start
  bool fesc_seen_ = false;
  bool given_one_ = false;
  bool finished_ = false;
};

}  // namespace capture
