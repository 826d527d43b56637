// tapir1-station's command line: one capture at most, kept as its bytes;
// usage errors in one line with status 1; help and version without a window.

#include "app/station/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/toolkit/file_names.h"

namespace {

struct Read {
  window_cli::CommandLine line;
  std::string out;
  std::string err;
};

// Puts a program path in front as argv[0], because arguments_from_argv takes a full argv, and
// collects both streams into strings instead of the terminal.
Read read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/tapir1-station");
  std::ostringstream out, err;
  Read result;
  result.line = window_cli::read_command_line(
      station_cli::kProgram, platform::arguments_from_argv(static_cast<int>(arguments.size()), arguments.data()), out,
      err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Each case gives the arguments after the program name, the capture expected, the exit status
// expected and the exact error text; a status of nullopt means the program goes on to open its
// window.
TEST(StationCommandLine, ReadsOneCaptureAsItsBytesOrSaysWhatIsWrong) {
  const struct {
    std::vector<const char*> arguments;
    std::optional<std::string> capture;
    std::optional<int> status;
    const char* err;
  } cases[] = {
      {{}, std::nullopt, std::nullopt, ""},
      {{"pass.kss"}, "pass.kss", std::nullopt, ""},
      {{"../\xFF\xFE.kss"}, "../\xFF\xFE.kss", std::nullopt, ""},
      {{"--", "-dash.kss"}, "-dash.kss", std::nullopt, ""},
      {{"a.kss", "b.kss"}, std::nullopt, 2, "tapir1-station: give one capture at most (see --help)\n"},
      {{"--nope"}, std::nullopt, 2, "tapir1-station: Unknown option 'nope'. (see --help)\n"},
  };
  // No case writes to standard output: usage errors go to err alone, and a successful read prints
  // nothing.
  for (const auto& c : cases) {
    const Read result = read(c.arguments);
    EXPECT_EQ(result.line.exit_status, c.status);
    EXPECT_EQ(result.line.capture, c.capture);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

std::optional<int> answer(const QStringList& arguments, std::ostream& out) {
  return window_cli::answer_help_or_version(station_cli::kProgram, arguments, out);
}

// A nullopt answer means neither --help nor --version was given, so the caller goes on to read the
// rest of the command line; rfind(text, 0) == 0 checks that the help begins with the usage line.
TEST(StationCommandLine, HelpAndVersionAnswerBeforeAnyWindow) {
  std::ostringstream help;
  const char* help_arguments[] = {"tapir1-station", "--help"};
  EXPECT_EQ(answer(platform::arguments_from_argv(2, help_arguments), help), 0);
  EXPECT_EQ(help.str().rfind("Usage: tapir1-station [options] [CAPTURE]\n", 0), 0u) << help.str();
  std::ostringstream version;
  const char* version_arguments[] = {"tapir1-station", "--version"};
  EXPECT_EQ(answer(platform::arguments_from_argv(2, version_arguments), version), 0);
  EXPECT_EQ(version.str(), std::string("tapir1-station ") + TAPIR_VERSION + "\n");
  const char* plain[] = {"tapir1-station", "pass.kss"};
  EXPECT_EQ(answer(platform::arguments_from_argv(2, plain), version), std::nullopt);
}

}  // namespace
