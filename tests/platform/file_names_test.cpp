// File names as bytes: how a name is shown, full paths as a dialog gives
// them, and the local files of a dropped text/uri-list.

#include "platform/runtime/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "tests/platform/temp_dir.h"

namespace {

using test_support::TempDir;

// Each case pairs raw name bytes with the text expected back. A byte outside valid UTF-8 becomes a
// four-character backslash-x escape, and whole multi-byte characters pass through unchanged. A
// backslash already in the name is copied as it is, so "a\\xFF" and the raw byte FF after an "a"
// show alike.
TEST(EscapedFileName, EscapesEveryByteThatIsNoPartOfValidUtf8) {
  const struct {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"ascii", "pass.kss", "pass.kss"},
      {"two bytes that are no UTF-8", "\xFF\xFE.kss", "\\xFF\\xFE.kss"},
      {"valid two-byte character", "caf\xC3\xA9.kss", "caf\xC3\xA9.kss"},
      {"valid four-byte character", "\xF0\x9F\x9B\xB0.kss", "\xF0\x9F\x9B\xB0.kss"},
      {"sequence cut by the end", "a\xC3", "a\\xC3"},
      {"sequence cut by ASCII", "\xE2\x82"
                                "a",
       "\\xE2\\x82a"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"overlong three-byte form", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"lone continuation byte", "\x80", "\\x80"},
      {"Latin-1 e acute", "caf\xE9.kss", "caf\\xE9.kss"},
      {"a backslash is no escape", "a\\xFF", "a\\xFF"},
      {"empty", "", ""},
  };
  // All cases share this one assertion, so the case name is streamed into the failure message to
  // tell which one failed.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::escaped_file_name(c.bytes), c.shown) << c.name;
  }
}

// Builds a scratch tree with a/pass.kss, a/b/pass.kss, a directory named by a single non-UTF-8
// byte, and a link pointing at a/b. It then makes the scratch directory current so relative inputs
// resolve inside it.
class FullPath : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "a" / "b");
    std::filesystem::create_directory(dir_.path() / "\xFF");
    test_support::write_file(dir_.file("a/pass.kss"), "x");
    test_support::write_file(dir_.file("a/b/pass.kss"), "y");
    // Through this link ".." reaches a rather than the scratch directory, so a purely textual
    // removal of "link/.." would name a different file.
    std::filesystem::create_directory_symlink(dir_.path() / "a" / "b", dir_.path() / "link");
    // This changes process-wide state, so TearDown must restore it before the next test runs.
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  // Builds the absolute text full_path should return for a name relative to the scratch directory,
  // by plain string joining.
  std::string in_dir(const std::string& relative) const { return dir_.path().string() + "/" + relative; }

 private:
  // Captured when the fixture is constructed, before SetUp moves the working directory, so
  // TearDown can put it back.
  std::filesystem::path previous_ = std::filesystem::current_path();
  TempDir dir_;
};

// The result is as clean as a file dialog's path and names the same file.
TEST_F(FullPath, IsCleanAndNamesTheSameFile) {
  const struct {
    std::string given;
    std::string expected;  // relative to the scratch directory
  } cases[] = {
      {"a/pass.kss", "a/pass.kss"},
      {"./a//b/../pass.kss", "a/pass.kss"},
      {"\xFF/../a/pass.kss", "a/pass.kss"},
      // "link/.." is b's parent a, not the scratch directory: left as it stands.
      {"link/../pass.kss", "link/../pass.kss"},
      // A missing or plain file before ".." makes the path fail: it stays failing.
      {"missing/../a/pass.kss", "missing/../a/pass.kss"},
      {"a/pass.kss/../pass.kss", "a/pass.kss/../pass.kss"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::string full = platform::full_path(c.given);
    EXPECT_EQ(full, in_dir(c.expected));
    // Besides the text, stat checks that the input and the result either both exist or both fail.
    // When both exist, they must have the same inode, so cleaning never points at another file.
    struct stat as_given {}, as_full {};
    const bool given_exists = ::stat(c.given.c_str(), &as_given) == 0;
    ASSERT_EQ(::stat(full.c_str(), &as_full) == 0, given_exists);
    if (given_exists) {
      EXPECT_EQ(as_full.st_ino, as_given.st_ino);
    }
  }
  // For absolute inputs, ".." at the root stays at the root, empty and "." parts drop, a trailing
  // slash is removed, and "/" alone is kept.
  EXPECT_EQ(platform::full_path("/"), "/");
  EXPECT_EQ(platform::full_path("/../tmp//./x"), "/tmp/x");
  EXPECT_EQ(platform::full_path("/tmp/x/"), "/tmp/x");
}

// Returns the local host name, or empty when gethostname fails. The last byte of the zero-filled
// buffer is never written, so the text stays terminated even if the name is truncated.
std::string hostname() {
  std::array<char, 256> name{};
  return ::gethostname(name.data(), name.size() - 1) == 0 ? name.data() : "";
}

TEST(UriList, LocalFilesArePercentDecodedToBytes) {
  const std::string list =
      "# dropped by a file manager\r\n"
      "file:///home/ham/pass%201.kss\r\n"
      "file:///home/ham/%FF%FE.kss\r\n"
      "http://example.org/remote.kss\r\n"
      "file://localhost/home/ham/local.kss\r\n"
      "file://elsewhere.invalid/home/ham/remote.kss\r\n"
      "FILE:///home/ham/UPPER.KSS\r\n"
      "file:/home/ham/short-form.kss\r\n"
      "file:relative.kss\r\n"
      "file:///home/ham/nul%00.kss\r\n"
      "file:///home/ham/q.kss?x=1#top\r\n"
      "file:///home/ham/100%.kss\r\n"
      "\r\n"
      "  file:///home/ham/blanks.kss  \n"
      "file://" +
      hostname() + "/home/ham/this-host.kss";
  // "%20" becomes a space and "%FF%FE" two raw bytes, while "?x=1#top" is cut off. "100%" has no
  // hex digits after the percent, so it stays literal. The blanks around an entry are trimmed. The
  // NUL-encoded entry, "file:relative.kss", the http line and the foreign host yield nothing.
  const std::vector<std::string> expected = {
      "/home/ham/pass 1.kss",     "/home/ham/\xFF\xFE.kss",      "/home/ham/local.kss",
      "/home/ham/UPPER.KSS",      "/home/ham/short-form.kss",    "/home/ham/q.kss",
      "/home/ham/100%.kss",       "/home/ham/blanks.kss",        "/home/ham/this-host.kss",
  };
  EXPECT_EQ(platform::local_files_in_uri_list(list), expected);
  EXPECT_TRUE(platform::local_files_in_uri_list("").empty());
  EXPECT_TRUE(platform::local_files_in_uri_list("# only a comment\r\n").empty());
}

TEST(FirstCapture, TheFirstKssFileElseTheFirstFile) {
  using Files = std::vector<std::string>;
  // The extension match ignores case, so ".KSS" wins over the later ".kss". "/a/kss" has no
  // extension, so the first file is returned. No files gives nullopt.
  EXPECT_EQ(platform::first_capture(Files{"/a/notes.txt", "/a/pass.KSS", "/a/other.kss"}), "/a/pass.KSS");
  EXPECT_EQ(platform::first_capture(Files{"/a/notes.txt", "/a/kss"}), "/a/notes.txt");
  EXPECT_EQ(platform::first_capture(Files{}), std::nullopt);
}

}  // namespace
