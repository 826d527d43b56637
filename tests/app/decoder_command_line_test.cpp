// tapir1-decoder's command line: one capture at most, kept as bytes; help and
// version, also without a display; one-line usage errors with status 2.

#include "app/decoder/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <sstream>

#include "platform/toolkit/file_names.h"

namespace {

// Holds the parsed command line next to everything the reader wrote to each stream, so a case can
// check both its result and that nothing else was printed.
struct Read {
  window_cli::CommandLine line;
  std::string out;
  std::string err;
};

// The caller passes only the arguments after the program; a program path goes in front as argv[0],
// the slot the argv convention gives the program itself.
Read read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/tapir1-decoder");
  std::ostringstream out, err;
  Read result;
  // Help, version and errors go to the two string streams handed in here, never to the process's
  // own streams, so each case reads exactly what the reader wrote.
  result.line = window_cli::read_command_line(
      decoder_cli::kProgram, platform::arguments_from_argv(static_cast<int>(arguments.size()), arguments.data()), out,
      err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// An empty line gives no capture; the bytes 0xFF 0xFE, which are not UTF-8, come back unchanged;
// after "--" a name starting with a dash is a capture, not an option. An empty exit_status means
// the program carries on instead of exiting.
TEST(DecoderCommandLine, CaptureIsKeptAsTheBytesGiven) {
  const struct {
    std::vector<const char*> arguments;
    std::optional<std::string> capture;
  } cases[] = {
      {{}, std::nullopt},
      {{"pass.kss"}, "pass.kss"},
      {{"../\xFF\xFE.kss"}, "../\xFF\xFE.kss"},
      {{"--", "-dash.kss"}, "-dash.kss"},
  };
  for (const auto& c : cases) {
    const Read result = read(c.arguments);
    EXPECT_EQ(result.line.exit_status, std::nullopt);
    EXPECT_EQ(result.line.capture, c.capture);
    EXPECT_EQ(result.out + result.err, "");
  }
}

// Each usage error is one line on stderr ending in a single newline, with status kExitUsage and
// nothing on stdout; an option whose bytes are not UTF-8 is shown as the text \xFF.
TEST(DecoderCommandLine, UsageErrorsGiveStatusTwoAndOneLine) {
  const struct {
    std::vector<const char*> arguments;
    const char* err;
  } cases[] = {
      {{"a.kss", "b.kss"}, "tapir1-decoder: give one capture at most (see --help)\n"},
      {{"--nope"}, "tapir1-decoder: Unknown option 'nope'. (see --help)\n"},
      {{"--\xFF"}, "tapir1-decoder: Unknown option '\\xFF'. (see --help)\n"},
  };
  for (const auto& c : cases) {
    const Read result = read(c.arguments);
    EXPECT_EQ(result.line.exit_status, window_cli::kExitUsage);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

constexpr const char* kHelpStart =
    "Usage: tapir1-decoder [options] [CAPTURE]\n"
    "Shows the telemetry beacons of the cubesat VozezAroroze-1";

TEST(DecoderCommandLine, HelpAndVersion) {
  for (const char* help : {"--help", "-h"}) {
    const Read result = read({help});
    EXPECT_EQ(result.line.exit_status, window_cli::kExitSuccess);
    // rfind with position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(result.out.rfind(kHelpStart, 0), 0u) << result.out;
    for (const char* listed : {"-h, --help", "--help-all", "-v, --version", "CAPTURE ", "Exit status:"}) {
      EXPECT_NE(result.out.find(listed), std::string::npos) << listed;
    }
  }
  const Read version = read({"--version"});
  EXPECT_EQ(version.line.exit_status, window_cli::kExitSuccess);
  // The version line is the program name, one space, TAPIR_VERSION and a newline.
  EXPECT_EQ(version.out, std::string("tapir1-decoder ") + TAPIR_VERSION + "\n");
}

// Before Qt has taken out its own options, only a line that reads whole is answered.
TEST(DecoderCommandLine, HelpBeforeTheApplicationObjectOnlyForALineThatReadsWhole) {
  // Gives the exit status when the arguments were answered as help or version, and nullopt when
  // they are left for later reading.
  const auto answer = [](QStringList arguments) {
    arguments.prepend("tapir1-decoder");
    std::ostringstream out;
    return window_cli::answer_help_or_version(decoder_cli::kProgram, arguments, out);
  };
  EXPECT_EQ(answer({"--help"}), window_cli::kExitSuccess);
  EXPECT_EQ(answer({"--version"}), window_cli::kExitSuccess);
  EXPECT_EQ(answer({"pass.kss"}), std::nullopt);
  // Qt's -platform option is still in the list here, so the line does not read whole and nothing
  // is answered; an unknown option is likewise left for the full reading to report.
  EXPECT_EQ(answer({"-platform", "offscreen", "--help"}), std::nullopt);
  EXPECT_EQ(answer({"--nope"}), std::nullopt);
}

// status is -1 when the process did not end by a normal exit, so a crash cannot pass as status 0.
struct ProgramRun {
  int status;
  QByteArray out;
  QByteArray err;
};

// The program, where no display can be reached.
ProgramRun run_without_display(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // With neither display variable set and the xcb platform forced, the program cannot reach any
  // display, so help and version must be answered before a window is needed.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
  environment.insert("QT_QPA_PLATFORM", "xcb");
  process.setProcessEnvironment(environment);
  process.start(TAPIR1_DECODER, arguments);
  // Waits at most 30 seconds; a run still going after that is judged on whatever it has printed so
  // far.
  process.waitForFinished(30000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
          process.readAllStandardError()};
}

TEST(DecoderProgram, HelpAndVersionNeedNoDisplay) {
  const ProgramRun help = run_without_display({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.startsWith(kHelpStart)) << help.out.toStdString();
  EXPECT_EQ(help.err, "");
  // With Qt's own options, which only an application object knows.
  const ProgramRun help_all = run_without_display({"--help-all"});
  EXPECT_EQ(help_all.status, 0);
  EXPECT_TRUE(help_all.out.startsWith(kHelpStart)) << help_all.out.toStdString();
  // This option is Qt's own, so its presence shows that --help-all lists the application object's
  // options too.
  EXPECT_TRUE(help_all.out.contains("--platform <platformName[:options]>")) << help_all.out.toStdString();
  const ProgramRun version = run_without_display({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.toStdString(), std::string("tapir1-decoder ") + TAPIR_VERSION + "\n");
}

TEST(DecoderProgram, UsageErrorAfterQtHasTakenItsOptions) {
  QProcess process;
  process.start(TAPIR1_DECODER, {"-platform", "offscreen", "one.kss", "two.kss"});
  process.waitForFinished(30000);
  EXPECT_EQ(process.exitCode(), window_cli::kExitUsage);
  // contains rather than equality, so other lines on stderr do not fail the check; only the usage
  // line is required.
  EXPECT_TRUE(process.readAllStandardError().contains("tapir1-decoder: give one capture at most (see --help)\n"));
  EXPECT_EQ(process.readAllStandardOutput(), "");
}

}  // namespace
