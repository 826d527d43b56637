#pragma once
// Where a written file goes, and how it gets there safely.
//
// A path that names a regular file, or nothing yet, is replaced whole or not
// at all: the bytes go to a temporary file in the target's own directory,
// which takes the target's name only once every byte is on disk. Symbolic
// links on the way are followed, so a link keeps pointing at its file and the
// file it points at is the one replaced; a dangling link gets its file made,
// as a shell's ">" would. The new file keeps the old one's permission bits,
// and its owner where the host allows. On Linux the temporary file has no
// name until it is complete (O_TMPFILE), so a killed process leaves nothing
// behind; file systems without unnamed files get a hidden named one.
//
// Anything else that stands at the path is written in place, never renamed
// over: a device (/dev/null discards, /dev/full is a full disk), a FIFO (which
// waits a moment for its reader, never for ever), a terminal. A directory or a
// socket cannot take the file.

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// How bytes reach the open file: write(2)'s contract (bytes written, or -1
// with errno set). Tests put their own in place of the host's to fail as a
// full disk would.
using WriteBytes = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Opens a file without a name in the directory `dir_fd`, for writing, with
// `mode` (less the umask): a descriptor, or -1 with errno set.
using OpenUnnamed = std::function<int(int dir_fd, mode_t mode)>;

// The host's write(2).
WriteBytes host_write();

// The host's O_TMPFILE; fails with EOPNOTSUPP where the system has none.
OpenUnnamed host_open_unnamed();

// The host calls a writer goes through; tests replace some of them.
struct FileSystemCalls {
  WriteBytes write = host_write();
  OpenUnnamed open_unnamed = host_open_unnamed();
  // How long an export to a FIFO waits for a reader to open it.
  std::chrono::milliseconds reader_wait = std::chrono::seconds(2);
};

class OutputFile {
 public:
  // Opens the way to `path`; throws IoError when there is none.
  OutputFile(const std::string& path, const FileSystemCalls& calls);
  // Without commit(), an existing target stays as it was and no file is left.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The descriptor the bytes are written to.
  int fd() const noexcept { return fd_; }
  // True when the bytes go straight to the target (a device, a FIFO...).
  bool in_place() const noexcept { return in_place_; }

  // Puts every byte on disk and the file in its place, then syncs the
  // directory that holds it. Throws IoError; up to the rename an existing
  // target is left as it was.
  void commit();

  // Closes and forgets whatever was written; the target stays as it was.
  void discard() noexcept;

 private:
  void open_in_place(const std::string& path, int flags, const FileSystemCalls& calls);
  void open_replacement(const std::string& target, const struct stat* old, const FileSystemCalls& calls);
  void open_named_temporary(mode_t mode);
  int link_unnamed(const std::string& name) noexcept;
  void put_in_place();
  void sync_directory();
  [[noreturn]] void fail(int host_errno);

  int fd_ = -1;
  bool in_place_ = false;
  bool unnamed_ = false;
  bool target_existed_ = false;
  int dir_fd_ = -1;
  bool dir_readable_ = false;  // a directory opened only as a path cannot be synced
  std::string name_;           // the target's name in dir_fd_
  std::string temp_name_;      // a temporary name in dir_fd_ that exists now
};

}  // namespace platform
