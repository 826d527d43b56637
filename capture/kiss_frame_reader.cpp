#include "capture/kiss_frame_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "capture/byte_search.h"
#include "platform/runtime/big_memory.h"
#include "platform/runtime/errors.h"

namespace capture {

using namespace kiss;

namespace {

// find_either on bytes the reader may change.
std::uint8_t* find_either(std::uint8_t* p, std::uint8_t* end, std::uint8_t a, std::uint8_t b) noexcept {
  return p + (capture::find_either(p, end, a, b) - p);
}

enum class Escaped { no, yes, undecided };

// Whether the time-stamp block at `p` stands KISS-escaped: the bytes from it
// up to the next FEND, FESC TFEND read as 0xC0 and FESC TFESC as 0xDB, are
// exactly eight. Any other FESC, or a ninth byte, says no; it looks at no more
// than 17 bytes. Undecided when the bytes read end first. On yes, `block`
// holds the eight bytes and `fend` is the FEND after them.
Escaped escaped_block(std::uint8_t* p, const std::uint8_t* end, std::uint8_t (&block)[kTimeStampBlock],
                      std::uint8_t*& fend) noexcept {
  std::size_t count = 0;
  for (;;) {
    if (p == end) return Escaped::undecided;
    if (*p == kFend) {
      if (count != kTimeStampBlock) return Escaped::no;
      fend = p;
      return Escaped::yes;
    }
    if (count == kTimeStampBlock) return Escaped::no;
    if (*p != kFesc) {
      block[count++] = *p++;
      continue;
    }
    if (end - p < 2) return Escaped::undecided;
    if (p[1] == kTfend) {
      block[count++] = kFend;
    } else if (p[1] == kTfesc) {
      block[count++] = kFesc;
    } else {
      return Escaped::no;
    }
    p += 2;
  }
}

}  // namespace

KissFrameReader::KissFrameReader(platform::CaptureFile& capture, std::size_t block_size)
    : capture_(capture), block_size_(std::max<std::size_t>(block_size, 1)) {}

KissFrameReader::~KissFrameReader() = default;

void KissFrameReader::Free::operator()(std::uint8_t* buffer) const noexcept { std::free(buffer); }

bool KissFrameReader::next(KissFrame& frame) {
  if (finished_) return false;
  if (given_one_ && frame_ == end_ && capture_.at_end()) {
    finished_ = true;
    return false;
  }
  while (!scan(frame)) read_more();
  given_one_ = true;
  return true;
}

// Reads the frame at frame_ as far as the bytes read go. True, with `frame`
// set and frame_ moved past it, when its closing FEND is among them.
bool KissFrameReader::scan(KissFrame& frame) noexcept {
  if (end_ - frame_ < 2) return false;
  std::uint8_t* const data = frame_ + 2;  // frame_[0], the opening byte, is not looked at
  scanned_ = std::max<std::size_t>(scanned_, 2);
  const std::uint8_t command = frame_[1];
  std::uint8_t* fend = nullptr;
  std::uint8_t* kept_end = nullptr;
  if (command == kTimeStampCommand) {
    // Most time-stamp frames are one block as it stands, closed by its FEND:
    // taken at once, the general walk below gives the same.
    if (scanned_ == 2 && end_ - data > static_cast<std::ptrdiff_t>(kTimeStampBlock) &&
        data[0] == kTimeStampBlockLead && data[kTimeStampBlock] == kFend) {
      fend = kept_end = data + kTimeStampBlock;
    } else {
      fend = scan_time_stamp(data, kept_end);
      if (!fend) return false;
    }
    frame.has_fesc = std::find(data, kept_end, kFesc) != kept_end;  // a few bytes, mostly
  } else {
    fend = kept_end = scan_data();
    if (!fend) return false;
    frame.has_fesc = fesc_seen_;
  }
  frame.command = command;
  frame.bytes = {data, kept_end};
  frame.offset = consumed_;
  consumed_ += static_cast<std::size_t>(fend + 1 - frame_);
  frame_ = fend + 1;
  scanned_ = kept_ = 0;
  fesc_seen_ = false;
  return true;
}

// A data frame ends at its first FEND; on the way, the first FESC is noted.
// Returns the FEND, or nullptr when the bytes read end first.
std::uint8_t* KissFrameReader::scan_data() noexcept {
  std::uint8_t* p = frame_ + scanned_;
  if (!fesc_seen_) {
    p = find_either(p, end_, kFend, kFesc);
    if (p != end_ && *p == kFend) return p;
    fesc_seen_ = p != end_;
  }
  if (fesc_seen_) {
    p = find_either(p, end_, kFend, kFend);
    if (p != end_) return p;
  }
  scanned_ = static_cast<std::size_t>(p - frame_);
  return nullptr;
}

// A time-stamp frame: the bytes kept are moved together at the data's start
// as they are found (never ahead of where they are read). Returns the closing
// FEND with `kept_end` after the bytes kept, or nullptr when the bytes read end
// first; a block is then read again whole from its start.
std::uint8_t* KissFrameReader::scan_time_stamp(std::uint8_t* data, std::uint8_t*& kept_end) noexcept {
  std::uint8_t* p = frame_ + scanned_;
  std::uint8_t* out = data + kept_;
  const auto keep = [&out](const std::uint8_t* from, std::size_t count) {
    if (out != from) std::memmove(out, from, count);
    out += count;
  };
  std::uint8_t* fend = nullptr;
  while (!fend && p != end_) {
    if (*p != kTimeStampBlockLead) {
      std::uint8_t* const run_end = find_either(p, end_, kFend, kTimeStampBlockLead);
      keep(p, static_cast<std::size_t>(run_end - p));
      p = run_end;
      if (p != end_ && *p == kFend) fend = p;
      continue;
    }
    if (static_cast<std::size_t>(end_ - p) < kTimeStampBlock + 1) break;
    if (p[kTimeStampBlock] == kFend) {
      keep(p, kTimeStampBlock);
      fend = p + kTimeStampBlock;
      break;
    }
    std::uint8_t block[kTimeStampBlock];
    const Escaped escaped = escaped_block(p, end_, block, fend);
    if (escaped == Escaped::undecided) break;
    if (escaped == Escaped::yes) {
      keep(block, kTimeStampBlock);
      break;
    }
    keep(p, kTimeStampBlock);
    p += kTimeStampBlock + 1;  // the byte after the block is dropped
  }
  scanned_ = static_cast<std::size_t>(p - frame_);
  kept_ = static_cast<std::size_t>(out - data);
  kept_end = out;
  return fend;
}

// Keeps the frame being read, moved to the buffer's start, and reads after it
// up to a block.
void KissFrameReader::read_more() {
  const auto carried = static_cast<std::size_t>(end_ - frame_);
  const std::uint64_t left = capture_.size() - std::min(capture_.position(), capture_.size());
  if (left == 0) ran_out();
  if (carried > 0 && frame_ != buffer_.get()) std::memmove(buffer_.get(), frame_, carried);
  if (carried == capacity_) {
    // Only a frame that fills the buffer makes it grow: doubling, so that a
    // long frame is copied few times, but never past what the capture can
    // still give.
    // realloc moves the pages of a large buffer rather than copying them, so
    // the old and the new buffer never take memory side by side.
    const auto capacity = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(block_size_, 2 * std::uint64_t{capacity_}), carried + left));
    platform::check_big_allocation(capacity);
    void* const bigger = std::realloc(buffer_.get(), capacity);
    if (!bigger) throw std::bad_alloc();
    (void)buffer_.release();
    buffer_.reset(static_cast<std::uint8_t*>(bigger));
    capacity_ = capacity;
  }
  frame_ = buffer_.get();
  end_ = frame_ + carried;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>({capacity_ - carried, block_size_, left}));
  finished_ = true;  // until the read succeeds: a failed read ends the reading
  const std::size_t got = capture_.read(end_, want);
  if (got == 0) ran_out();  // the capture shrank since it was opened
  finished_ = false;
  end_ += got;
}

void KissFrameReader::ran_out() {
  finished_ = true;
  throw platform::IoError(platform::io_code::read_beyond_end_of_file);
}

}  // namespace capture
