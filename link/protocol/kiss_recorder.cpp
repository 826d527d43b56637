#include "link/protocol/kiss_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "capture/capture_reader.h"
#include "link/protocol/kiss_deframer.h"
#include "platform/runtime/errors.h"

namespace live {
namespace {

constexpr std::uint8_t kDataCommand = 0x00;
constexpr std::uint8_t kTimeStampCommand = 0x09;

}  // namespace

std::string kiss_record(std::int64_t received_ms, std::span<const std::uint8_t> ax25, Stamp stamp) {
  std::string record;
  record.reserve(13 + 2 * ax25.size());
  if (stamp == Stamp::with) {
    record += static_cast<char>(kFend);
    record += static_cast<char>(kTimeStampCommand);
    // Raw, as the capture tools write it: the reader takes these eight bytes
    // as they stand, a 0xC0 or 0xDB among them included.
    const auto count = static_cast<std::uint64_t>(received_ms);
    for (int shift = 56; shift >= 0; shift -= 8) record += static_cast<char>((count >> shift) & 0xFF);
    record += static_cast<char>(kFend);
  }
  record += static_cast<char>(kFend);
  record += static_cast<char>(kDataCommand);
  for (const std::uint8_t byte : ax25) {
    if (byte == kFend) {
      record += static_cast<char>(kFesc);
      record += static_cast<char>(kTfend);
    } else if (byte == kFesc) {
      record += static_cast<char>(kFesc);
      record += static_cast<char>(kTfesc);
    } else {
      record += static_cast<char>(byte);
    }
  }
  record += static_cast<char>(kFend);
  return record;
}

KissRecorder::KissRecorder(platform::WriteBytes write) : write_(std::move(write)) {}

KissRecorder::~KissRecorder() { close(); }

std::string KissRecorder::error_text(const char* doing, int host_errno) const {
  return std::string("cannot ") + doing + " " + path_ + ": " +
         platform::io_error_message(platform::io_code_from_errno(host_errno));
}

std::optional<std::string> KissRecorder::open(const std::string& path) {
  close();
  path_ = path;
  records_ = failures_ = 0;
  closed_cut_frame_ = false;
  // Mode 0666 less the umask, as for any file the program creates. Not
  // blocking: a named pipe without a reader is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return error_text("open", errno);
  ::fcntl(fd, F_SETFL, O_APPEND);  // writes wait for the disk again
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return error_text("open", error);
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return error_text("open", EISDIR);
  }
  fd_ = fd;
  size_ = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (size_ > 0) {
    // The last byte tells whether the recording ends between frames. Read
    // through a descriptor of its own: this one is write-only.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    unsigned char last = kFend;
    if (reader >= 0) {
      if (::pread(reader, &last, 1, static_cast<off_t>(size_ - 1)) != 1) last = kFend;
      ::close(reader);
    }
    if (last != kFend) {
      if (auto error = write_all(std::string(1, static_cast<char>(kFend)))) {
        close();
        return error;
      }
      closed_cut_frame_ = true;
    }
  }
  return std::nullopt;
}

std::optional<std::string> KissRecorder::write_all(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write_(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      // Take the piece back, so that the next record starts where a frame may.
      if (done > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        // A device or a file we may not shorten: nothing more can be done.
      }
      return error_text("write to", error);
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += bytes.size();
  return std::nullopt;
}

std::optional<std::string> KissRecorder::append(std::int64_t received_ms, std::span<const std::uint8_t> ax25) {
  if (fd_ < 0) return "no recording is open";
  const Stamp stamp = capture::is_satellite_frame(ax25) ? Stamp::with : Stamp::without;
  if (auto error = write_all(kiss_record(received_ms, ax25, stamp))) {
    ++failures_;
    return error;
  }
  ++records_;
  return std::nullopt;
}

void KissRecorder::close() noexcept {
  if (fd_ < 0) return;
  ::fdatasync(fd_);  // a recording closed on purpose is on disk, not only in the cache
  ::close(fd_);
  fd_ = -1;
}

}  // namespace live
