// The menu entries of the windows: valid for desktop-file-validate, naming
// their program, icon and the capture type, and the station window as the
// program that opens a capture from the file manager.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

std::vector<Program> window_programs() {
  std::vector<Program> windows;
  for (const Program& program : all_programs()) {
    if (program.window()) windows.push_back(program);
  }
  return windows;
}

std::filesystem::path desktop_entry(const Program& program) {
  return program_file(program, "applications", program.app_id + ".desktop");
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> entry_keys(const std::string& text) {
  std::map<std::string, std::string> keys;
  bool in_entry = false;
  for (const std::string& line : lines_of(text)) {
    if (!line.empty() && line[0] == '[') in_entry = line == "[Desktop Entry]";
    const auto equals = line.find('=');
    if (in_entry && line[0] != '#' && equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return keys;
}

std::vector<std::string> list_value(const std::string& value) {
  std::vector<std::string> items;
  std::stringstream stream(value);
  for (std::string item; std::getline(stream, item, ';');) items.push_back(item);
  return items;
}

bool contains(const std::vector<std::string>& items, const std::string& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

TEST(DesktopEntry, EveryEntryPassesDesktopFileValidate) {
  for (const Program& program : window_programs()) {
    const ToolRun run = run_tool("desktop-file-validate", {desktop_entry(program).string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Hints (such as a second category for HamRadio) are suggestions; errors and warnings are not.
    for (const std::string& line : lines_of(run.out + run.err)) {
      EXPECT_EQ(line.find(": hint: "), line.find(": ")) << line;
    }
  }
}

TEST(DesktopEntry, NamesItsProgramIconAndTheCaptureType) {
  for (const Program& program : window_programs()) {
    SCOPED_TRACE(program.name);
    auto keys = entry_keys(read_file(desktop_entry(program)));
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Exec"], program.name + " %f");  // one capture, as its command line takes it
    EXPECT_EQ(keys["TryExec"], program.name);
    EXPECT_EQ(keys["Icon"], program.app_id);
    EXPECT_EQ(keys["StartupWMClass"], program.name);
    EXPECT_TRUE(contains(list_value(keys["MimeType"]), kCaptureType)) << keys["MimeType"];
    for (const char* category : {"HamRadio", "Science"}) {
      EXPECT_TRUE(contains(list_value(keys["Categories"]), category)) << keys["Categories"];
    }
  }
}

TEST(DesktopEntry, CaptureOpensInTheStationWindowUnlessTheUserChoseOtherwise) {
  // Both entries as the package installs them, the desktop database made by
  // update-desktop-database as dpkg's trigger does, and no user choice.
  const Scratch home;
  std::filesystem::create_directories(home.path() / "data/applications");
  for (const Program& program : window_programs()) {
    std::filesystem::copy_file(desktop_entry(program), home.path() / "data/applications" / desktop_entry(program).filename());
    // Desktops list only entries whose TryExec program is on the PATH.
    const auto stand_in = home.write("bin/" + program.name, "#!/bin/sh\n");
    std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
  }
  const ToolRun database = run_tool("update-desktop-database", {(home.path() / "data/applications").string()});
  ASSERT_EQ(database.status, 0) << database.err;

  const std::string station = program("tapir1-station").app_id + ".desktop";
  const std::string decoder = program("tapir1-decoder").app_id + ".desktop";
  const Environment environment = {
      {"PATH", (home.path() / "bin").string() + ":" + std::getenv("PATH")},
      {"HOME", home.path().string()},
      {"XDG_DATA_HOME", (home.path() / "data").string()},
      {"XDG_DATA_DIRS", (home.path() / "none").string()},
      {"XDG_CONFIG_HOME", (home.path() / "config").string()},
      {"XDG_CONFIG_DIRS", (home.path() / "none").string()},
      {"LC_ALL", "C.UTF-8"},
  };
  // GLib, as GNOME's and most other file managers use it.
  const ToolRun gio = run_tool("gio", {"mime", kCaptureType}, environment);
  ASSERT_EQ(gio.status, 0) << gio.err;
  const auto lines = lines_of(gio.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].substr(lines[0].rfind(": ") + 2), station) << gio.out;
  EXPECT_NE(gio.out.find("\t" + decoder), std::string::npos) << "the decoder is offered too:\n" << gio.out;

  // xdg-mime, as scripts and the other desktops ask.
  Environment generic = environment;
  generic["XDG_CURRENT_DESKTOP"] = "X-Generic";
  const ToolRun xdg = run_tool("xdg-mime", {"query", "default", kCaptureType}, generic);
  EXPECT_EQ(xdg.status, 0) << xdg.err;
  EXPECT_EQ(xdg.out, station + "\n");
}

}  // namespace
}  // namespace packaging
