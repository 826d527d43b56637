// The Debian package that cpack makes: its name, its control fields with the
// dependencies that dpkg-shlibdeps found, and the installed tree under /usr.

#include <gtest/gtest.h>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

std::string architecture() {
  const ToolRun run = run_tool("dpkg", {"--print-architecture"});
  return lines_of(run.out).empty() ? "" : lines_of(run.out)[0];
}

std::filesystem::path the_package() {
  std::vector<std::filesystem::path> packages;
  for (const auto& entry : std::filesystem::directory_iterator(package_folder())) {
    if (entry.path().extension() == ".deb") packages.push_back(entry.path());
  }
  EXPECT_EQ(packages.size(), 1u);
  return packages.empty() ? std::filesystem::path() : packages[0];
}

// The control file's fields; a continued field keeps its first line only.
std::map<std::string, std::string> control_fields(const std::string& info) {
  std::map<std::string, std::string> fields;
  for (const std::string& line : lines_of(info)) {
    const auto colon = line.find(": ");
    if (line.size() > 1 && line[0] == ' ' && line[1] != ' ' && colon != std::string::npos) {
      fields[line.substr(1, colon - 1)] = line.substr(colon + 2);
    }
  }
  return fields;
}

TEST(DebianPackage, IsNamedAfterPackageVersionAndArchitecture) {
  EXPECT_EQ(the_package().filename().string(),
            std::string(kPackageName) + "_" + TAPIR_VERSION + "_" + architecture() + ".deb");
}

TEST(DebianPackage, ControlNamesTheSharedLibrariesOfThePrograms) {
  const ToolRun info = run_tool("dpkg-deb", {"--info", the_package().string()});
  ASSERT_EQ(info.status, 0) << info.err;
  auto fields = control_fields(info.out);
  EXPECT_EQ(fields["Package"], kPackageName);
  EXPECT_EQ(fields["Version"], TAPIR_VERSION);
  EXPECT_EQ(fields["Architecture"], architecture());
  EXPECT_EQ(fields["Section"], "hamradio");
  EXPECT_EQ(fields["Homepage"], TAPIR_HOMEPAGE);
  EXPECT_FALSE(fields["Maintainer"].empty());
  EXPECT_FALSE(fields["Description"].empty());
  // From dpkg-shlibdeps: the C and C++ run-times and Qt, with versions.
  std::vector<std::string> libraries = {"libc6 (>= ", "libstdc++6 (>= ", "libqt6core6 (>= "};
  const auto programs = installed_programs();
  if (std::any_of(programs.begin(), programs.end(), [](const Program& p) { return p.window(); })) {
    libraries.push_back("libqt6widgets6 (>= ");
  }
  for (const std::string& library : libraries) {
    EXPECT_NE(fields["Depends"].find(library), std::string::npos) << fields["Depends"];
  }
  // The desktop's databases are brought up to date by dpkg's file triggers,
  // so the package has no maintainer scripts.
  for (const char* script : {"postinst", "postrm", "preinst", "prerm"}) {
    EXPECT_EQ(info.out.find(std::string(" ") + script + " "), std::string::npos) << script;
  }
}

TEST(DebianPackage, InstallsTheInstalledTreeUnderUsrOwnedByRoot) {
  const ToolRun contents = run_tool("dpkg-deb", {"--contents", the_package().string()});
  ASSERT_EQ(contents.status, 0) << contents.err;
  std::set<std::string> files;
  for (const std::string& line : lines_of(contents.out)) {
    // drwxr-xr-x root/root 0 2026-12-12 16:54 ./usr/bin/
    std::stringstream words(line);
    std::string mode, owner, size, date, time, path;
    words >> mode >> owner >> size >> date >> time >> path;
    EXPECT_EQ(owner, "root/root") << line;
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << line;
    if (mode[0] == 'd') continue;
    path = path.substr(2);
    files.insert(path);
    EXPECT_EQ(mode, path.rfind("usr/bin/", 0) == 0 ? "-rwxr-xr-x" : "-rw-r--r--") << line;
  }
  EXPECT_EQ(files, files_under(install_root()));
}

}  // namespace
}  // namespace packaging
