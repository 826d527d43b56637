#include "platform/runtime/text_file.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

#include "platform/runtime/errors.h"

namespace platform {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;
constexpr std::string_view kLineEnd = "\r\n";

// A write to a FIFO whose reader has gone raises SIGPIPE, which would end
// the whole program. Held back on this thread, it leaves the write to fail
// with EPIPE, and is taken away before it is let through again.
class BrokenPipeHeld {
 public:
  explicit BrokenPipeHeld(bool hold) {
    if (!hold) return;
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    was_pending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    held_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
  }
  ~BrokenPipeHeld() {
    if (!held_) return;
    if (!was_pending_) {
      const timespec at_once{0, 0};
      (void)::sigtimedwait(&pipe_, nullptr, &at_once);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool was_pending_ = false;
  bool held_ = false;
};

}  // namespace

TextFileWriter::TextFileWriter(const std::string& path, const FileSystemCalls& calls)
    : file_(path, calls), write_(calls.write) {
  buffer_.reserve(kBufferSize);
}

TextFileWriter::TextFileWriter(const std::string& path, WriteBytes write)
    : TextFileWriter(path, FileSystemCalls{.write = std::move(write)}) {}

void TextFileWriter::write_line(std::string_view text) {
  append(text.data(), text.size());
  append(kLineEnd.data(), kLineEnd.size());
}

void TextFileWriter::write_bytes(std::string_view bytes) { append(bytes.data(), bytes.size()); }

void TextFileWriter::append(const char* data, std::size_t size) {
  if (file_.fd() < 0) throw IoError(io_code::file_not_open);
  if (buffer_.size() + size > kBufferSize) flush();
  if (size >= kBufferSize) {
    write_all(data, size);  // a very long line goes out on its own
    return;
  }
  buffer_.append(data, size);
}

void TextFileWriter::flush() {
  write_all(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void TextFileWriter::write_all(const char* data, std::size_t size) {
  const BrokenPipeHeld held(file_.in_place() && size > 0);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = write_(file_.fd(), data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (written == 0) fail(ENOSPC);  // no progress: the device takes no more
    done += static_cast<std::size_t>(written);
  }
}

void TextFileWriter::commit() {
  if (file_.fd() < 0) throw IoError(io_code::file_not_open);
  flush();
  file_.commit();
}

void TextFileWriter::fail(int host_errno) {
  file_.discard();
  throw_io_error_from_errno(host_errno);
}

}  // namespace platform
