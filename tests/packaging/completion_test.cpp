// Bash completion of tapir1-decode: bash-completion finds the installed file,
// options follow the program's --help, values follow their placeholders, and
// the capture argument completes .kss files and folders.

#include <gtest/gtest.h>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

const char* const kBashCompletion = "/usr/share/bash-completion/bash_completion";

std::filesystem::path installed_program() { return usr() / "bin/tapir1-decode"; }

// Bash with bash-completion loaded, which loads ours on demand from the
// folders it searches, as an interactive shell does at the first <Tab>.
ToolRun bash(const std::string& script, const std::filesystem::path& folder = {}) {
  const std::string prelude = std::string("source ") + kBashCompletion + "\n";
  return run_tool("bash", {"--norc", "--noprofile", "-c", prelude + script},
                  {{"XDG_DATA_DIRS", (usr() / "share").string()}, {"LC_ALL", "C.UTF-8"}}, folder);
}

// The sorted completions of the last word of `words` (after the program).
// Bash splits "--format=c" into "--format", "=", "c"; the line keeps it whole.
std::vector<std::string> complete(const std::vector<std::string>& words, const std::filesystem::path& folder) {
  std::string array = installed_program().string();
  std::string line = array;
  for (std::size_t k = 0; k < words.size(); ++k) {
    array += " '" + words[k] + "'";
    const bool joined = words[k] == "=" || (k > 0 && words[k - 1] == "=");
    line += (joined ? "" : " ") + words[k];
  }
  const std::string script = "__load_completion tapir1-decode || exit 3\n"
                             "COMP_WORDS=(" + array + ")\n"
                             "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                             "COMP_LINE='" + line + "'\n"
                             "COMP_POINT=${#COMP_LINE}\n"
                             "_tapir1_decode tapir1-decode \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                             "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
  const ToolRun run = bash(script, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> completions;
  for (const std::string& reply : lines_of(run.out)) {
    if (!reply.empty()) completions.push_back(reply);
  }
  return completions;
}

TEST(Completion, BashCompletionFindsTheInstalledFile) {
  const ToolRun run = bash("__load_completion tapir1-decode && complete -p tapir1-decode");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "complete -F _tapir1_decode tapir1-decode\n");
}

TEST(Completion, OptionsAreTheLongOptionsOfTheHelp) {
  const Scratch folder;
  const ToolRun help = run_tool(installed_program().string(), {"--help"});
  std::vector<std::string> long_options;
  for (const std::string& option : help_options(help.out)) {
    if (option.rfind("--", 0) == 0) long_options.push_back(option);
  }
  ASSERT_FALSE(long_options.empty());
  EXPECT_EQ(complete({"--"}, folder.path()), long_options);
}

TEST(Completion, ValuesAndCapturesComplete) {
  const Scratch folder;
  for (const char* name : {"a.kss", "b.KSS", "notes.txt", "passes/c.kss"}) folder.write(name, "");
  using Words = std::vector<std::string>;
  const struct {
    Words words;
    Words completions;
  } cases[] = {
      {{"--fo"}, {"--format"}},
      {{"--format", ""}, {"csv", "jsonl", "text"}},
      {{"--format", "j"}, {"jsonl"}},
      {{"--format", "=", "c"}, {"csv"}},  // --format=c, as bash splits it
      {{""}, {"a.kss", "b.KSS", "passes"}},
      {{"--format", "csv", "p"}, {"passes"}},
      {{"--hex", ""}, {"a.kss", "b.KSS", "notes.txt", "passes"}},  // the HEX file: any name
      {{"--record", ""}, {"a.kss", "b.KSS", "notes.txt", "passes"}},
      {{"--listen", ""}, {"agw://localhost:8000", "kiss://localhost:8001"}},
      {{"--listen", "kiss:"}, {"//localhost:8001"}},  // bash completes past the colon it split at
      {{"--all-frames", "p"}, {"passes"}},           // a switch: the capture comes next
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += " '" + word + "'";
    SCOPED_TRACE("tapir1-decode" + line);
    EXPECT_EQ(complete(c.words, folder.path()), c.completions);
  }
}

}  // namespace
}  // namespace packaging
