#pragma once
// What the packaging tests share: the programs and the files that come with
// them, the folders that the two setup steps fill (the installed tree, the
// Debian package), and a runner for the desktop's own tools.

#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace packaging {

// A program; a window program also has an application id, which names its
// desktop entry, its AppStream file and its icon.
struct Program {
  std::string name;
  std::string app_id;  // empty: a command without a window
  bool window() const { return !app_id.empty(); }
};

inline const char* const kCaptureType = "application/x-tapir1-kss";
inline const char* const kPackageName = "tapir1";
inline const std::vector<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// Every program, built or not: their files are configured in any case.
const std::vector<Program>& all_programs();
// The programs of this build, which are installed.
std::vector<Program> installed_programs();
const Program& program(const std::string& name);
bool with_icons();  // the icons are drawn with the windows

std::filesystem::path install_root();  // the build installed with DESTDIR, prefix /usr
std::filesystem::path usr();           // install_root()/usr
std::filesystem::path package_folder();
std::filesystem::path configured();    // every program's configured files
std::filesystem::path source_folder();

// A file that comes with `program`: where the install put it (`installed`,
// under usr/share) when the program is built, else as configured (`name`).
std::filesystem::path program_file(const Program& program, const std::string& installed, const std::string& name);

std::string read_file(const std::filesystem::path& path);
// The files (not folders) under `root`, as paths relative to it.
std::set<std::string> files_under(const std::filesystem::path& root);

struct ToolRun {
  int status = -1;  // -1: did not start or did not end normally
  std::string out;
  std::string err;
};

using Environment = std::map<std::string, std::string>;  // an empty value removes the variable

// Runs a tool with the test's environment changed by `changes`. A tool that
// cannot start fails the test and says that ./run installs it.
ToolRun run_tool(const std::string& tool, const std::vector<std::string>& arguments,
                 const Environment& changes = {}, const std::filesystem::path& working_folder = {});

// The lines of `text`, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The option names that a program's --help lists ("-h", "--help", "--format"...).
std::set<std::string> help_options(const std::string& help);

// A scratch folder removed after the test.
class Scratch {
 public:
  Scratch();
  std::filesystem::path path() const { return dir_.path().toStdString(); }
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;

 private:
  QTemporaryDir dir_;
};

}  // namespace packaging
