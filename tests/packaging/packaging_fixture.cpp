/*
 * Implements the helpers shared by the packaging tests: the fixed list of programs, which of them
 * this build installed (from a compile-time comma list), where each program's files lie, and a
 * runner that starts a tool through QProcess with a changed environment and collects its exit code
 * and output. Helpers report trouble with EXPECT_ or ADD_FAILURE, so the calling test fails but
 * keeps running. Scratch wraps a QTemporaryDir and writes files into it, creating their parent
 * folders first.
 */
#include "tests/packaging/packaging_fixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace packaging {

// The static local is built once, on first use, and lives for the whole run, so program() can
// return references into it.
const std::vector<Program>& all_programs() {
  static const std::vector<Program> programs = {
      {"tapir1-decode", ""},
      {"tapir1-decoder", "org.example.Tapir1Decoder"},
      {"tapir1-station", "org.example.Tapir1"},
  };
  return programs;
}

// TAPIR_INSTALLED_PROGRAMS is split at commas. Names that are not in all_programs() are ignored,
// the result keeps all_programs() order, and an empty list gives no programs.
std::vector<Program> installed_programs() {
  std::set<std::string> built;
  std::stringstream list(TAPIR_INSTALLED_PROGRAMS);
  for (std::string name; std::getline(list, name, ',');) built.insert(name);
  std::vector<Program> programs;
  std::copy_if(all_programs().begin(), all_programs().end(), std::back_inserter(programs),
               [&](const Program& program) { return built.count(program.name) > 0; });
  return programs;
}

// Throws std::invalid_argument for an unknown name, because there is no Program to refer to.
const Program& program(const std::string& name) {
  const auto& programs = all_programs();
  const auto found = std::find_if(programs.begin(), programs.end(), [&](const Program& p) { return p.name == name; });
  if (found == programs.end()) throw std::invalid_argument("no program " + name);
  return *found;
}

bool with_icons() { return TAPIR_WITH_ICONS; }

std::filesystem::path install_root() { return TAPIR_INSTALL_ROOT; }
std::filesystem::path usr() { return install_root() / "usr"; }
std::filesystem::path package_folder() { return TAPIR_PACKAGE_FOLDER; }
std::filesystem::path configured() { return TAPIR_CONFIGURED_FOLDER; }
std::filesystem::path source_folder() { return std::getenv("TAPIR_SOURCE_DIR"); }

// Recomputes installed_programs() on every call. For a built program, ("applications",
// "X.desktop") gives usr()/share/applications/X.desktop; for a program that is not built it gives
// configured()/X.desktop.
std::filesystem::path program_file(const Program& program, const std::string& installed, const std::string& name) {
  const auto built = installed_programs();
  const bool is_built = std::any_of(built.begin(), built.end(), [&](const Program& p) { return p.name == program.name; });
  return is_built ? usr() / "share" / installed / name : configured() / name;
}

std::string read_file(const std::filesystem::path& path) {
  // Opens in binary mode so the bytes come back unchanged, which the PNG header check depends on.
  // An unreadable file fails the current test.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> files_under(const std::filesystem::path& root) {
  std::set<std::string> files;
  // Records every entry that is not a directory, relative to root, so the paths compare directly
  // with strings such as "usr/bin/...".
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(entry.path().lexically_relative(root).string());
  }
  return files;
}

ToolRun run_tool(const std::string& tool, const std::vector<std::string>& arguments, const Environment& changes,
                 const std::filesystem::path& working_folder) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // An empty value removes the variable instead of setting it empty; {"MAN_KEEP_FORMATTING", ""}
  // unsets it.
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      environment.remove(QString::fromStdString(name));
    } else {
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
  }
  process.setProcessEnvironment(environment);
  if (!working_folder.empty()) process.setWorkingDirectory(QString::fromStdString(working_folder.string()));
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromStdString(argument);
  process.start(QString::fromStdString(tool), list);
  // Allows ten seconds to start. A tool that cannot start fails the test and returns a default
  // ToolRun, whose status is -1.
  if (!process.waitForStarted(10000)) {
    ADD_FAILURE() << "cannot start " << tool << " (./run installs it): " << process.errorString().toStdString();
    return {};
  }
  // Closing stdin at once means a tool that reads its input sees end of file instead of waiting.
  process.closeWriteChannel();
  // Allows up to two minutes. On a timeout the process is killed and the test fails.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << tool << " did not finish";
  }
  ToolRun run;
  // A crash or kill gives -1, so it can never match an expected exit code of 0.
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}

// std::getline drops each '\n'. A last line without a newline still counts, a trailing newline
// adds no empty line, and '\r' is kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::set<std::string> help_options(const std::string& help) {
  // "  -h, --help     Displays ...", "  --format <text|csv|jsonl>  Output ...";
  // descriptions run on in lines indented further.
  std::set<std::string> names;
  for (const std::string& line : lines_of(help)) {
    // Only lines that start with two spaces and a dash are option lines; continuation lines are
    // indented further and skipped.
    if (line.rfind("  -", 0) != 0) continue;
    std::stringstream words(line);
    // Takes leading words while they start with '-'. "  -h, --help     Displays" gives "-h" and
    // "--help" and stops at "Displays"; a "<text|csv|jsonl>" argument also ends the loop.
    for (std::string word; words >> word && word[0] == '-';) {
      if (word.back() == ',') word.pop_back();
      names.insert(word);
    }
  }
  return names;
}

Scratch::Scratch() { EXPECT_TRUE(dir_.isValid()); }

// Creates the parent folders first, so names such as "bin/tool" work. Returns the full path, which
// callers use to set permissions.
std::filesystem::path Scratch::write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path() / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  EXPECT_TRUE(out) << "cannot write " << file;
  return file;
}

}  // namespace packaging
