#include "platform/runtime/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/runtime/errors.h"

namespace platform {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows on one path
constexpr int kCreateAttempts = 100;
constexpr auto kReaderPoll = std::chrono::milliseconds(10);

std::string directory_prefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

std::string read_link(const std::string& path) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t size = ::readlink(path.c_str(), text.data(), text.size());
    if (size < 0) throw_io_error_from_errno(errno);
    if (static_cast<std::size_t>(size) < text.size()) {
      text.resize(static_cast<std::size_t>(size));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// The name a chain of symbolic links ends at, each link read relative to its
// own directory; a name that does not exist ends the chain too.
std::string final_name(std::string name) {
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
      if (errno == ENOENT) return name;
      throw_io_error_from_errno(errno);
    }
    if (!S_ISLNK(status.st_mode)) return name;
    if (links == kMostLinks) throw_io_error_from_errno(ELOOP);
    const std::string link = read_link(name);
    if (link.empty()) throw_io_error_from_errno(ENOENT);
    name = link.front() == '/' ? link : directory_prefix(name) + link;
  }
}

bool is_fifo(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A name in the target's directory that no other writer of this process or
// of another one picks at the same time.
std::string temporary_name() {
  static std::atomic<unsigned> counter{0};
  return ".tapir-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

}  // namespace

WriteBytes host_write() {
  return [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
}

OpenUnnamed host_open_unnamed() {
  return [](int dir_fd, mode_t mode) {
#ifdef O_TMPFILE
    return ::openat(dir_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)dir_fd;
    (void)mode;
    errno = EOPNOTSUPP;
    return -1;
#endif
  };
}

OutputFile::OutputFile(const std::string& path, const FileSystemCalls& calls) {
  if (path.empty()) throw_io_error_from_errno(ENOENT);
  struct stat followed {};
  const bool exists = ::stat(path.c_str(), &followed) == 0;
  if (!exists && errno != ENOENT) throw_io_error_from_errno(errno);
  if (exists && S_ISDIR(followed.st_mode)) throw_io_error_from_errno(EISDIR);
  if (exists && !S_ISREG(followed.st_mode)) {
    open_in_place(path, 0, calls);
    return;
  }
  const std::string target = final_name(path);
  if (!exists) {
    open_replacement(target, nullptr, calls);
    return;
  }
  struct stat named {};
  if (::lstat(target.c_str(), &named) != 0 || named.st_dev != followed.st_dev || named.st_ino != followed.st_ino) {
    // Reached only through the kernel's own links (/proc/self/fd/N of a file
    // that has no name any more): there is no directory entry to replace.
    open_in_place(path, O_TRUNC, calls);
    return;
  }
  open_replacement(target, &followed, calls);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::open_in_place(const std::string& path, int flags, const FileSystemCalls& calls) {
  in_place_ = true;
  const auto deadline = std::chrono::steady_clock::now() + calls.reader_wait;
  for (;;) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd_ >= 0) break;
    // A FIFO that nobody reads yet: give its reader a moment to come.
    if (errno != ENXIO || !is_fifo(path) || std::chrono::steady_clock::now() >= deadline) fail(errno);
    std::this_thread::sleep_for(kReaderPoll);
  }
  // From here writes wait for a slow reader or device, as they would for a disk.
  const int status = ::fcntl(fd_, F_GETFL);
  if (status < 0 || ::fcntl(fd_, F_SETFL, status & ~O_NONBLOCK) != 0) fail(errno);
}

void OutputFile::open_replacement(const std::string& target, const struct stat* old, const FileSystemCalls& calls) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  name_ = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name_.empty()) throw_io_error_from_errno(EISDIR);  // "name/": only a directory fits

  dir_fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  dir_readable_ = dir_fd_ >= 0;
  if (dir_fd_ < 0 && errno == EACCES) dir_fd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) fail(errno);

  // A new file gets 0666 less the umask, as any file the program creates; a
  // replacement stays the writer's own until it has the old file's owner and bits.
  target_existed_ = old != nullptr;
  const mode_t mode = old ? S_IRUSR | S_IWUSR : 0666;
  fd_ = calls.open_unnamed(dir_fd_, mode);
  unnamed_ = fd_ >= 0;
  if (!unnamed_) open_named_temporary(mode);
  if (old) {
    // A change of owner clears the set-user-ID bits, so it comes first; only
    // the superuser may give the file to another user, so a refusal is no fault.
    (void)!::fchown(fd_, old->st_uid, old->st_gid);
    if (::fchmod(fd_, old->st_mode & 07777) != 0) fail(errno);
  }
}

void OutputFile::open_named_temporary(mode_t mode) {
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const std::string candidate = temporary_name();
    fd_ = ::openat(dir_fd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temp_name_ = candidate;
      return;
    }
    if (errno != EEXIST) fail(errno);
  }
  fail(EEXIST);
}

void OutputFile::commit() {
  if (fd_ < 0) throw IoError(io_code::file_not_open);
  if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno);  // EINVAL: a FIFO or device keeps nothing to sync
  if (in_place_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail(errno);
    return;
  }
  put_in_place();
  sync_directory();
  ::close(dir_fd_);
  dir_fd_ = -1;
}

// Gives the finished file the target's name, replacing the old file in one step.
void OutputFile::put_in_place() {
  if (unnamed_) {
    // A name that did not exist is linked to at once; a file to replace gets
    // the complete one under a temporary name first, for the rename.
    const int direct = target_existed_ ? EEXIST : link_unnamed(name_);
    if (direct != 0 && direct != EEXIST) fail(direct);
    if (direct == EEXIST) {
      for (int attempt = 0; temp_name_.empty(); ++attempt) {
        const std::string candidate = temporary_name();
        const int linked = link_unnamed(candidate);
        if (linked == 0) temp_name_ = candidate;
        else if (linked != EEXIST || attempt == kCreateAttempts) fail(linked);
      }
    }
    // Every byte is on disk already: the close has nothing left to report.
    ::close(fd_);
    fd_ = -1;
  } else {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fail(errno);
  }
  if (!temp_name_.empty()) {
    if (::renameat(dir_fd_, temp_name_.c_str(), dir_fd_, name_.c_str()) != 0) fail(errno);
    temp_name_.clear();
  }
}

// Links the unnamed file into the directory as `name`: an errno value, 0 when done.
int OutputFile::link_unnamed(const std::string& name) noexcept {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), dir_fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int through_proc = errno;
  if (through_proc != ENOENT) return through_proc;
  // No /proc mounted: the descriptor itself, which needs a capability on older kernels.
  if (::linkat(fd_, "", dir_fd_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

// Makes the new name itself durable. The file is in its place by now, so a
// failure here says the rename may not survive a crash, not that it failed.
void OutputFile::sync_directory() {
  if (!dir_readable_) return;
  if (::fsync(dir_fd_) != 0 && errno != EINVAL) fail(errno);
}

void OutputFile::fail(int host_errno) {
  discard();
  throw_io_error_from_errno(host_errno);
}

void OutputFile::discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_name_.empty()) {
    ::unlinkat(dir_fd_, temp_name_.c_str(), 0);
    temp_name_.clear();
  }
  if (dir_fd_ >= 0) {
    ::close(dir_fd_);
    dir_fd_ = -1;
  }
}

}  // namespace platform
