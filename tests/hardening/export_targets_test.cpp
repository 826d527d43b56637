// What a ".HEX" export does to whatever stands at its path: device nodes and
// FIFOs are written in place, links are followed to the file they name, a
// replaced file keeps its mode and owner, and a failed or killed export
// leaves the previous file and no other behind. Every case runs in a child
// process with mounts of its own, with the unnamed temporary file the host
// offers and again with the named one a file system without them gets.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/frame_lists.h"
#include "capture/hex_export.h"
#include "platform/runtime/errors.h"
#include "tests/hardening/scratch_dir.h"

namespace hardening {
namespace {

namespace fs = std::filesystem;
using platform::io_code::access_denied;
using platform::io_code::disk_full;
using platform::io_code::invalid_filename;

const std::string kPrevious = "41 42 \r\n";

// 1.2 MB of lines: more than a pipe holds at once and more than the small
// file systems below can take.
struct Export {
  capture::FrameLists lists;
  std::string bytes;  // what the .HEX file holds
  Export() {
    std::string line;
    for (int i = 0; i < 100; ++i) line += "C0 ";
    for (int k = 0; k < 4000; ++k) {
      lists.Memo3.append(lists.text.keep(line));
      ++lists.frame_count;
      bytes += line + "\r\n";
    }
  }
};

const Export& payload() {
  static const Export exported;
  return exported;
}

// A test's verdict on what the export left: empty when all is as it must be.
using Verdict = std::function<std::string()>;

struct Target {
  std::string path;  // where the export goes
  Verdict verdict;
};

std::string entries_of(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

// Problems found, in words; empty when none.
std::string check(bool holds, const std::string& problem) { return holds ? "" : problem + "; "; }

std::string entries_are(const std::string& dir, const std::string& expected) {
  const std::string found = entries_of(dir);
  return check(found == expected, dir + " holds \"" + found + "\", not \"" + expected + "\"");
}

std::string holds(const std::string& path, const std::string& bytes) {
  const std::string found = read_file(path);
  return check(found == bytes, path + " holds " + std::to_string(found.size()) + " bytes, not the " +
                                   std::to_string(bytes.size()) + " expected");
}

std::string is_device(const std::string& path, unsigned major_no, unsigned minor_no) {
  struct stat status {};
  return check(::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
                   major(status.st_rdev) == major_no && minor(status.st_rdev) == minor_no,
               path + " is no longer the device node");
}

std::string is_type(const std::string& path, mode_t type, const char* name) {
  struct stat status {};
  return check(::lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == type,
               path + " is no longer a " + name);
}

std::string links_to(const std::string& path, const std::string& target) {
  return check(fs::is_symlink(path) && fs::read_symlink(path) == target, path + " no longer links to " + target);
}

std::string has_mode_and_owner(const std::string& path, mode_t mode, uid_t uid, gid_t gid) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return path + " is missing; ";
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return check((status.st_mode & 07777) == mode, path + " has mode " + octal) +
         check(status.st_uid == uid && status.st_gid == gid, path + " changed owner");
}

ino_t inode_of(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A file replaced whole is a new file; one written over in place is not.
std::string replaced(const std::string& path, ino_t old_inode) {
  return check(inode_of(path) != old_inode, path + " was written over in place, not replaced");
}

std::string previous_file(const std::string& dir) { return dir + "/capture.HEX"; }

void make_previous(const std::string& dir) {
  write_file(previous_file(dir), Bytes(kPrevious.begin(), kPrevious.end()));
}

// The previous file left as it was, and nothing beside it.
Verdict previous_kept(const std::string& dir) {
  return [dir] { return holds(previous_file(dir), kPrevious) + entries_are(dir, "capture.HEX"); };
}

void must(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void mount_small_disk(const std::string& dir) {
  must(::mount("tapir-export", dir.c_str(), "tmpfs", 0, "size=256k") == 0, "mount tmpfs");
}

// A thread that reads a FIFO to its end, or only its first byte.
class FifoReader {
 public:
  FifoReader(std::string path, bool whole) : path_(std::move(path)) {
    thread_ = std::thread([this, whole] {
      const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);  // waits for the writer
      if (fd < 0) return;
      char block[4096];
      ssize_t size = 0;
      while ((size = ::read(fd, block, whole ? sizeof block : 1)) > 0) {
        bytes_.append(block, static_cast<std::size_t>(size));
        if (!whole) break;
      }
      ::close(fd);
    });
  }
  // What came through; lets go of a reader still waiting for a writer.
  std::string finish() {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    thread_.join();
    return bytes_;
  }
  ~FifoReader() {
    if (thread_.joinable()) finish();
  }

 private:
  std::string path_;
  std::string bytes_;
  std::thread thread_;
};

struct TargetCase {
  const char* what;
  int code;  // the export's I/O error; 0 when it must succeed
  std::function<Target(const std::string& dir)> make;
};

const TargetCase kTargets[] = {
    {"copy of /dev/null", 0,
     [](const std::string& dir) {
       const std::string node = dir + "/null";
       must(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0, "mknod");
       return Target{node, [=] { return is_device(node, 1, 3) + entries_are(dir, "null"); }};
     }},
    {"copy of /dev/full", disk_full,
     [](const std::string& dir) {
       const std::string node = dir + "/full";
       must(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0, "mknod");
       return Target{node, [=] { return is_device(node, 1, 7) + entries_are(dir, "full"); }};
     }},
    {"FIFO with a reader", 0,
     [](const std::string& dir) {
       const std::string fifo = dir + "/fifo";
       must(::mkfifo(fifo.c_str(), 0600) == 0, "mkfifo");
       auto reader = std::make_shared<FifoReader>(fifo, true);
       return Target{fifo, [=] {
                       return check(reader->finish() == payload().bytes, "the reader did not get the file") +
                              is_type(fifo, S_IFIFO, "FIFO") + entries_are(dir, "fifo");
                     }};
     }},
    // Waits a moment for a reader, then gives up rather than hang the window.
    {"FIFO without a reader", access_denied,
     [](const std::string& dir) {
       const std::string fifo = dir + "/fifo";
       must(::mkfifo(fifo.c_str(), 0600) == 0, "mkfifo");
       return Target{fifo, [=] { return is_type(fifo, S_IFIFO, "FIFO") + entries_are(dir, "fifo"); }};
     }},
    // A broken pipe is an I/O error of the export, not the end of the program.
    {"FIFO whose reader leaves early", EPIPE,
     [](const std::string& dir) {
       const std::string fifo = dir + "/fifo";
       must(::mkfifo(fifo.c_str(), 0600) == 0, "mkfifo");
       auto reader = std::make_shared<FifoReader>(fifo, false);
       return Target{fifo, [=] { return check(reader->finish() == "C", "the reader got no byte"); }};
     }},
    {"socket", access_denied,
     [](const std::string& dir) {
       const std::string path = dir + "/socket";
       const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
       sockaddr_un address{};
       address.sun_family = AF_UNIX;
       std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
       must(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0, "bind");
       return Target{path, [=] {
                       ::close(fd);
                       return is_type(path, S_IFSOCK, "socket") + entries_are(dir, "socket");
                     }};
     }},
    {"symbolic link to a 0640 file", 0,
     [](const std::string& dir) {
       make_previous(dir);
       must(::chmod(previous_file(dir).c_str(), 0640) == 0, "chmod");
       fs::create_symlink("capture.HEX", dir + "/link.HEX");
       const ino_t old = inode_of(previous_file(dir));
       return Target{dir + "/link.HEX", [=] {
                       return links_to(dir + "/link.HEX", "capture.HEX") + holds(previous_file(dir), payload().bytes) +
                              replaced(previous_file(dir), old) +
                              has_mode_and_owner(previous_file(dir), 0640, ::geteuid(), ::getegid()) +
                              entries_are(dir, "capture.HEX link.HEX");
                     }};
     }},
    // Each link is read from its own directory; the file is replaced in its own.
    {"chain of links across directories", 0,
     [](const std::string& dir) {
       fs::create_directories(dir + "/hops");
       fs::create_directories(dir + "/files");
       make_previous(dir + "/files");
       fs::create_symlink("hops/second", dir + "/first");
       fs::create_symlink("../files/capture.HEX", dir + "/hops/second");
       const ino_t old = inode_of(dir + "/files/capture.HEX");
       return Target{dir + "/first", [=] {
                       return links_to(dir + "/first", "hops/second") + replaced(dir + "/files/capture.HEX", old) +
                              links_to(dir + "/hops/second", "../files/capture.HEX") +
                              holds(dir + "/files/capture.HEX", payload().bytes) + entries_are(dir, "files first hops") +
                              entries_are(dir + "/hops", "second") + entries_are(dir + "/files", "capture.HEX");
                     }};
     }},
    // As a shell's ">" does: the file the link names is made.
    {"dangling symbolic link", 0,
     [](const std::string& dir) {
       fs::create_symlink("made.HEX", dir + "/link.HEX");
       return Target{dir + "/link.HEX", [=] {
                       return links_to(dir + "/link.HEX", "made.HEX") + holds(dir + "/made.HEX", payload().bytes) +
                              entries_are(dir, "link.HEX made.HEX");
                     }};
     }},
    {"loop of symbolic links", invalid_filename,
     [](const std::string& dir) {
       fs::create_symlink("b", dir + "/a");
       fs::create_symlink("a", dir + "/b");
       return Target{dir + "/a", [=] { return entries_are(dir, "a b"); }};
     }},
    {"0600 file of another user", 0,
     [](const std::string& dir) {
       make_previous(dir);
       must(::chmod(previous_file(dir).c_str(), 0600) == 0, "chmod");
       must(::chown(previous_file(dir).c_str(), 4321, 8765) == 0, "chown");
       const ino_t old = inode_of(previous_file(dir));
       return Target{previous_file(dir), [=] {
                       return holds(previous_file(dir), payload().bytes) + replaced(previous_file(dir), old) +
                              has_mode_and_owner(previous_file(dir), 0600, 4321, 8765) +
                              entries_are(dir, "capture.HEX");
                     }};
     }},
    {"file named from the current directory", 0,
     [](const std::string& dir) {
       make_previous(dir);
       must(::chdir(dir.c_str()) == 0, "chdir");
       return Target{"capture.HEX",
                     [=] { return holds(previous_file(dir), payload().bytes) + entries_are(dir, "capture.HEX"); }};
     }},
    {"read-only directory", access_denied,
     [](const std::string& dir) {
       mount_small_disk(dir);
       make_previous(dir);
       must(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0, "remount read-only");
       return Target{previous_file(dir), previous_kept(dir)};
     }},
    {"full file system", disk_full,
     [](const std::string& dir) {
       mount_small_disk(dir);
       make_previous(dir);
       return Target{previous_file(dir), previous_kept(dir)};
     }},
    // Without /proc the unnamed file is linked in by its descriptor.
    {"file, with /proc hidden", 0,
     [](const std::string& dir) {
       make_previous(dir);
       must(::mount("tapir-no-proc", "/proc", "tmpfs", 0, "size=4k") == 0, "hide /proc");
       return Target{previous_file(dir),
                     [=] { return holds(previous_file(dir), payload().bytes) + entries_are(dir, "capture.HEX"); }};
     }},
};

// Runs `work` in a child process with mounts of its own and gives back what
// it reports: empty when all went well, std::nullopt when the host allows no
// private mounts. A child that hangs is ended after a while.
template <typename Work>
std::optional<std::string> in_child(Work work) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(20);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(kNoNamespace);
    }
    std::string report;
    try {
      report = work();
    } catch (const std::exception& error) {
      report = std::string("set-up failed: ") + error.what();
    }
    (void)!::write(channel[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char block[512];
  ssize_t size = 0;
  while ((size = ::read(channel[0], block, sizeof block)) > 0) report.append(block, static_cast<std::size_t>(size));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) return std::nullopt;
  if (WIFSIGNALED(status)) return report + "the child ended by signal " + std::to_string(WTERMSIG(status));
  return report;
}

// The export's I/O error, or 0.
int export_to(const std::string& path, const platform::FileSystemCalls& calls) {
  try {
    capture::write_hex_file(path, payload().lists.Memo3, payload().lists.frame_count, calls);
  } catch (const platform::IoError& error) {
    return error.code();
  }
  return 0;
}

platform::FileSystemCalls named_temporary_only() {
  platform::FileSystemCalls calls;
  calls.open_unnamed = [](int, mode_t) {
    errno = EOPNOTSUPP;
    return -1;
  };
  return calls;
}

class ExportTargets : public ::testing::TestWithParam<bool> {
 protected:
  platform::FileSystemCalls calls() const {
    platform::FileSystemCalls chosen = GetParam() ? platform::FileSystemCalls{} : named_temporary_only();
    chosen.reader_wait = std::chrono::milliseconds(200);
    return chosen;
  }
};

TEST_P(ExportTargets, EachTargetEndsAsItMust) {
  payload();  // built once, before the children copy it
  for (const TargetCase& target_case : kTargets) {
    SCOPED_TRACE(target_case.what);
    ScratchDir scratch;
    const std::string dir = scratch.path().string();
    const auto report = in_child([&] {
      const Target target = target_case.make(dir);
      const int code = export_to(target.path, calls());
      return check(code == target_case.code, "the export ended with I/O error " + std::to_string(code)) +
             target.verdict();
    });
    if (!report) GTEST_SKIP() << "no private mount namespace allowed here";
    EXPECT_EQ(*report, "");
  }
}

INSTANTIATE_TEST_SUITE_P(UnnamedOrNamedTemporary, ExportTargets, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

// A process killed half-way through an export leaves the previous file and
// nothing else: the new file has no name until it is complete.
TEST(ExportTargetsKilled, KilledHalfWayLeavesNothingBehind) {
  ScratchDir scratch;
  const std::string dir = scratch.path().string();
  make_previous(dir);
  payload();
  const pid_t child = ::fork();
  if (child == 0) {
    platform::FileSystemCalls calls;
    calls.write = [written = std::size_t{0}](int fd, const void* data, std::size_t size) mutable -> ssize_t {
      if (written > 100000) ::raise(SIGKILL);
      written += size;
      return ::write(fd, data, size);
    };
    export_to(previous_file(dir), calls);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the export was not killed";
  EXPECT_EQ(read_file(previous_file(dir)), kPrevious);
  EXPECT_EQ(entries_of(dir), "capture.HEX");
}

}  // namespace
}  // namespace hardening
