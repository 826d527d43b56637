// tapir1-decode given file names whose bytes are no UTF-8, in the C locale:
// it opens and creates the files by those bytes and prints each name with the
// bytes escaped as \xHH, so that every output stays valid UTF-8.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/file_names.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/kiss_fixture.h"
#include "tests/support/program_run.h"

namespace {

// Each test gets a fresh scratch folder holding an output folder, a capture named by the bytes
// 0xFF 0xFE with one time stamp and one beacon, and an empty capture with 0xFF in its name.
class NamesThatAreNoUtf8 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir() + "/output");
    fixture::write_file(dir() + "/\xFF\xFE.kss",
                        fixture::time_stamp_frame(fixture::kReceived) + fixture::data_frame(fixture::beacon_bytes({})));
    fixture::write_file(dir() + "/empty\xFF.kss", "");
  }

  std::string dir() const { return scratch_.path().string(); }

  // tapir1-decode run in the scratch folder.
  fixture::ProgramRun run(const std::vector<std::string>& arguments) const {
    // The run's working directory is the scratch folder, so the relative names in the arguments
    // resolve there.
    fixture::ProgramRun result =
        fixture::run_program(TAPIR1_DECODE, dir() + "/output", arguments, {.working_directory = dir()});
    EXPECT_TRUE(result.finished);
    // The output must equal its own escaped form, meaning it needed no escaping: this is how each
    // stream is shown to be valid UTF-8.
    EXPECT_EQ(platform::escaped_file_name(result.out), result.out) << "stdout is not UTF-8";
    EXPECT_EQ(platform::escaped_file_name(result.err), result.err) << "stderr is not UTF-8";
    return result;
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir())) names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted; std::string compares bytes as
    // unsigned, so 0xFF sorts after every ASCII letter.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  test_support::TempDir scratch_;  // Qt's own cannot remove names that are no UTF-8
};

TEST_F(NamesThatAreNoUtf8, CaptureAndHexFileAreOpenedAndCreatedByTheirBytes) {
  const fixture::ProgramRun result = run({"--hex", "out\xFF.HEX", "\xFF\xFE.kss"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "\\xFF\\xFE.kss");
  // Sorted as unsigned bytes, "output" comes before "out\xFF.HEX" because 'p' is below 0xFF, and
  // the name starting with 0xFF comes last.
  EXPECT_EQ(entries(), (std::vector<std::string>{"empty\xFF.kss", "output", "out\xFF.HEX", "\xFF\xFE.kss"}));
  // 65 bytes at three characters each, plus 2 for the line end, gives 197 bytes.
  EXPECT_EQ(std::filesystem::file_size(dir() + "/out\xFF.HEX"), 65u * 3 + 2);  // one beacon's hex line and CR LF
}

TEST_F(NamesThatAreNoUtf8, EveryOutputShowsTheNameEscaped) {
  // Text and JSONL messages print the capture's full path, so the expected outputs are built from
  // the escaped scratch path.
  const std::string full = platform::escaped_file_name(dir());
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out_start;
    std::string err;
  } cases[] = {
      {"text", {"empty\xFF.kss"}, 0,
       "empty\\xFF.kss\n  frames read: 0, satellite frames: 0, time-stamp frames: 0\n  " + full +
           "/empty\\xFF.kss   is not a valid file !\n",
       ""},
      {"jsonl", {"--format", "jsonl", "empty\xFF.kss"}, 0,
       "{\"type\":\"capture\",\"capture\":\"empty\\\\xFF.kss\",\"frames\":0,\"satellite_frames\":0,"
       "\"time_stamp_frames\":0,\"error\":null,\"Label5\":\"" +
           full + "/empty\\\\xFF.kss   is not a valid file !\",\"Label4\":null}\n",
       ""},
      {"missing capture", {"gone\xFE.kss"}, 1, "gone\\xFE.kss\n", "tapir1-decode: gone\\xFE.kss: File not found.\n"},
      {"hex file that cannot be made", {"--hex", "no\xFF/out.HEX", "\xFF\xFE.kss"}, 1, "\\xFF\\xFE.kss\n",
       "tapir1-decode: no\\xFF/out.HEX: File not found.\n"},
      {"unknown format", {"--format", "\xFF", "\xFF\xFE.kss"}, 2, "",
       "tapir1-decode: unknown format '\\xFF': use text, csv or jsonl\n"},
  };
  // Status 0 is a capture that was read, 1 a file that could not be opened or made, 2 a usage
  // error; JSONL escapes the backslash of \xFF once more, as JSON strings require.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    // Only the start of stdout is compared, since each case's later lines are not what it checks.
    EXPECT_EQ(result.out.substr(0, c.out_start.size()), c.out_start);
    EXPECT_EQ(result.err, c.err);
  }
  // The CSV's capture column holds the escaped full name.
  const fixture::ProgramRun csv = run({"--format", "csv", dir() + "/\xFF\xFE.kss"});
  // The capture is given by its full path here, so the CSV column must show that path escaped,
  // followed by frame number 1.
  EXPECT_NE(csv.out.find("\r\n" + full + "/\\xFF\\xFE.kss,1,"), std::string::npos) << csv.out;
}

}  // namespace
