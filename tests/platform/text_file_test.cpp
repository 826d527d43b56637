/*
 * Tests a text writer that ends lines with CRLF, writes raw bytes unchanged and resumes short
 * writes until every byte is out. The file on disk changes only on commit. A WriteBytes callback
 * replaces the plain write call, so that short writes and a full disk can be produced on demand.
 */
#include "platform/runtime/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/runtime/errors.h"
#include "tests/platform/temp_dir.h"

namespace {

using platform::TextFileWriter;
using test_support::read_file;
using test_support::TempDir;

// A disk that takes `room` bytes, a few at a time, and then is full.
platform::WriteBytes small_disk(std::size_t room, std::size_t most_per_write = 7) {
  // Each call writes at most most_per_write bytes and no more than the room left, so the writer
  // has to loop. Once room reaches zero, it fails with ENOSPC. The lambda is mutable so room
  // shrinks across calls.
  return [room, most_per_write](int fd, const void* data, std::size_t size) mutable -> ssize_t {
    if (room == 0) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t n = std::min({size, room, most_per_write});
    room -= n;
    return ::write(fd, data, n);
  };
}

TEST(TextFileWriter, WritesLinesWithCrLfAndBytesAsTheyStandWholeThroughShortWrites) {
  TempDir dir;
  const std::string path = dir.file("out.txt");
  const std::string long_line(200000, 'x');  // longer than any buffer of the writer
  const std::string bytes("\x89PNG\r\n\x1a\n\0\xff", 10);
  {
    // Room is unlimited, but 4093 bytes per call splits the 200000-byte line over many short
    // writes.
    TextFileWriter file(path, small_disk(SIZE_MAX, 4093));
    file.write_line("first");
    file.write_line("");
    file.write_line(long_line);
    file.write_bytes(bytes);
    file.commit();
  }
  EXPECT_EQ(read_file(path), "first\r\n\r\n" + long_line + "\r\n" + bytes);
  // Only out.txt is left, so nothing the writer used before commit remains afterwards.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
}

TEST(TextFileWriter, LeavesTheOldFileWhenNotCommittedOrFailing) {
  TempDir dir;
  const std::string path = dir.file("out.txt");
  test_support::write_file(path, "old\r\n");
  {
    TextFileWriter file(path);
    file.write_line("never committed");
  }
  EXPECT_EQ(read_file(path), "old\r\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});

  // With 10 bytes of room, not even the first 12-byte line fits. The failure may surface in a
  // write_line or in commit; either way it arrives as code 101, "Disk full", rather than the raw
  // errno.
  TextFileWriter file(path, small_disk(10));
  try {
    for (int i = 0; i < 100000; ++i) file.write_line("0123456789");
    file.commit();
    ADD_FAILURE() << "a full disk went unnoticed";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.code(), 101);
    EXPECT_STREQ(error.what(), "Disk full");
  }
  EXPECT_EQ(read_file(path), "old\r\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.txt"});
}

TEST(TextFileWriter, FailsToCreateWhereNoFileCanBe) {
  TempDir dir;
  try {
    TextFileWriter file(dir.file("no/such/dir/out.txt"));
    ADD_FAILURE() << "created in a missing directory";
  } catch (const platform::IoError& error) {
    EXPECT_EQ(error.code(), 2);
  }
}

}  // namespace
