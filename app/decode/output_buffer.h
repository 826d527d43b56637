#pragma once
// One buffer for the whole output of the batch decoder: every format appends
// its text here and the buffer goes to the stream in large writes, so a frame
// costs no call into the stream. Flushed when it holds enough, before an
// error is reported (the frames come before the error) and at the end.

#include <cstddef>
#include <ostream>
#include <string>

namespace decode_cli {

class OutputBuffer {
 public:
  static constexpr std::size_t kFlushAt = std::size_t{256} << 10;

  explicit OutputBuffer(std::ostream& out) : out_(out) { text_.reserve(kFlushAt + kRoomAfter); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() { flush(); }

  // Append here; call appended() after each piece (a frame's text or less).
  std::string& text() noexcept { return text_; }
  void appended() {
    if (text_.size() >= kFlushAt) write_out();
  }
  // Everything appended so far to the stream, and the stream flushed.
  void flush() {
    write_out();
    out_.flush();
  }
  std::ostream& stream() noexcept { return out_; }

 private:
  // A frame's text is far less: the buffer's room never has to grow.
  static constexpr std::size_t kRoomAfter = std::size_t{64} << 10;

  void write_out() {
    if (!text_.empty()) out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  std::ostream& out_;
  std::string text_;
};

}  // namespace decode_cli
