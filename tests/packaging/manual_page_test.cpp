// The manual pages: groff and man render them without a single warning, they
// have the sections a reader looks for, and tapir1-decode's page describes
// exactly the options of its --help.

#include <gtest/gtest.h>

#include <regex>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

const Environment kPlainText = {{"LC_ALL", "C.UTF-8"}, {"MANWIDTH", "80"}, {"MAN_KEEP_FORMATTING", ""}};

TEST(ManualPage, EveryPageRendersWithoutWarnings) {
  for (const Program& program : all_programs()) {
    SCOPED_TRACE(program.name);
    const ToolRun groff =
        run_tool("groff", {"-ww", "-man", "-Tutf8", "-z", (configured() / (program.name + ".1")).string()}, kPlainText);
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.err, "");
  }
}

// The page as man shows it, from the installed, compressed file.
std::string rendered(const Program& program) {
  const ToolRun man =
      run_tool("man", {"--warnings=w", "-l", (usr() / "share/man/man1" / (program.name + ".1.gz")).string()}, kPlainText);
  EXPECT_EQ(man.status, 0);
  EXPECT_EQ(man.err, "");
  return man.out;
}

TEST(ManualPage, InstalledPagesShowEverySectionAndTheVersion) {
  for (const Program& program : installed_programs()) {
    SCOPED_TRACE(program.name);
    const std::vector<std::string> lines = lines_of(rendered(program));
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
                                "EXAMPLES", "SEE ALSO"}) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), section), lines.end()) << section;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(std::string("tapir1 ") + TAPIR_VERSION + " ", 0), 0u) << lines.back();

    // What mandb reads for whatis and apropos.
    const ToolRun whatis = run_tool("lexgrog", {(usr() / "share/man/man1" / (program.name + ".1.gz")).string()});
    EXPECT_EQ(whatis.status, 0) << whatis.out;
    EXPECT_NE(whatis.out.find("\"" + program.name + " - "), std::string::npos) << whatis.out;
  }
}

// The option names on the tag lines of a rendered page's OPTIONS section.
std::set<std::string> documented_options(const std::string& page) {
  std::set<std::string> names;
  bool in_options = false;
  static const std::regex kName(R"((^|[ ,])(--?[A-Za-z][-A-Za-z]*))");
  for (const std::string& line : lines_of(page)) {
    if (!line.empty() && line[0] != ' ') in_options = line == "OPTIONS";
    if (!in_options || line.rfind("       -", 0) != 0) continue;  // tags stand at the first indent
    for (std::sregex_iterator match(line.begin(), line.end(), kName), end; match != end; ++match) {
      names.insert((*match)[2]);
    }
  }
  return names;
}

TEST(ManualPage, DescribesTheOptionsOfTheProgramsHelp) {
  for (const char* name : {"tapir1-decode", "tapir1-decoder", "tapir1-station"}) {
    SCOPED_TRACE(name);
    const ToolRun help = run_tool((usr() / "bin" / name).string(), {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::set<std::string> options = help_options(help.out);
    ASSERT_TRUE(options.count("--help")) << help.out;
    EXPECT_EQ(documented_options(rendered(program(name))), options);

    const ToolRun version = run_tool((usr() / "bin" / name).string(), {"--version"});
    EXPECT_EQ(version.out, std::string(name) + " " + TAPIR_VERSION + "\n");
  }
}

}  // namespace
}  // namespace packaging
