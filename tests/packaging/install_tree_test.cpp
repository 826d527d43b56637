// `cmake --install` into a folder: the expected tree, file modes and icon sizes.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

// Puts each path on its own indented line, so a failure message lists missing or extra files one
// per line; an empty set gives an empty string.
std::string joined(const std::set<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += "\n  " + path;
  return text;
}

// Adds nothing when the build has no icons. Otherwise it adds one PNG for each size in kIconSizes,
// in a folder such as "48x48", plus one scalable SVG, all under the given hicolor context.
void add_icon(std::set<std::string>& tree, const std::string& context, const std::string& name) {
  if (!with_icons()) return;
  for (const int size : kIconSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    tree.insert("usr/share/icons/hicolor/" + folder + "/" + context + "/" + name + ".png");
  }
  tree.insert("usr/share/icons/hicolor/scalable/" + context + "/" + name + ".svg");
}

// The tree is built from installed_programs(), so a build without some programs expects none of
// their files. Only window programs add a desktop entry, an AppStream file and an application
// icon.
std::set<std::string> expected_tree() {
  std::set<std::string> tree = {
      "usr/share/mime/packages/tapir1.xml",
      "usr/share/bash-completion/completions/tapir1-decode",
  };
  add_icon(tree, "mimetypes", "application-x-tapir1-kss");
  for (const Program& program : installed_programs()) {
    tree.insert("usr/bin/" + program.name);
    tree.insert("usr/share/man/man1/" + program.name + ".1.gz");
    if (!program.window()) continue;
    tree.insert("usr/share/applications/" + program.app_id + ".desktop");
    tree.insert("usr/share/metainfo/" + program.app_id + ".metainfo.xml");
    add_icon(tree, "apps", program.app_id);
  }
  return tree;
}

// Takes the set difference both ways: missing holds what the install left out, and extra holds
// anything installed that expected_tree() does not list. std::set_difference needs sorted ranges,
// which std::set gives.
TEST(InstallTree, HoldsTheFilesOfEveryBuiltProgramAndNothingElse) {
  const std::set<std::string> expected = expected_tree();
  const std::set<std::string> actual = files_under(install_root());
  std::set<std::string> missing;
  std::set<std::string> extra;
  std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                      std::inserter(missing, missing.end()));
  std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                      std::inserter(extra, extra.end()));
  EXPECT_TRUE(missing.empty()) << "missing:" << joined(missing);
  EXPECT_TRUE(extra.empty()) << "not expected:" << joined(extra);
}

TEST(InstallTree, ProgramsAreExecutableAndDataIsReadable) {
  for (const std::string& file : files_under(install_root())) {
    struct stat status {};
    ASSERT_EQ(::stat((install_root() / file).c_str(), &status), 0) << file;
    // rfind at position 0 can only match at the start, so this is a prefix test.
    const bool program = file.rfind("usr/bin/", 0) == 0;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type, so a setuid program or group-writable data fails as well.
    EXPECT_EQ(status.st_mode & 07777, program ? 0755u : 0644u) << file;
  }
}

// Width and height from a PNG's header chunk.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& bytes) {
  // Input shorter than the signature plus width and height, or input without the PNG signature,
  // yields {0, 0}, which never equals a folder's size.
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  // Reads four bytes as a big-endian unsigned value; the cast to unsigned char stops bytes above
  // 0x7F from sign-extending. The bytes 00 00 01 00 give 256.
  auto big_endian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
  };
  // After the 8-byte signature come the header chunk's 4-byte length and 4-byte type, so the width
  // starts at offset 16 and the height at 20.
  return {big_endian(16), big_endian(20)};
}

TEST(InstallTree, EachIconIsDrawnAtTheSizeOfItsFolder) {
  if (!with_icons()) GTEST_SKIP() << "built without the windows, so without icons";
  const std::filesystem::path hicolor = usr() / "share/icons/hicolor";
  for (const std::string& file : files_under(hicolor)) {
    SCOPED_TRACE(file);
    const std::string bytes = read_file(hicolor / file);
    // Scalable icons have no size in their folder name; they must declare a 256-by-256 view box
    // and parse as XML.
    if (file.rfind("scalable/", 0) == 0) {
      EXPECT_NE(bytes.find("viewBox=\"0 0 256 256\""), std::string::npos);
      EXPECT_EQ(run_tool("xmllint", {"--noout", (hicolor / file).string()}).status, 0);
      continue;
    }
    // The folder name starts with the size, so "48x48/apps/x.png" gives 48 from the text before
    // the first 'x'.
    const auto size = static_cast<std::uint32_t>(std::stoi(file.substr(0, file.find('x'))));
    EXPECT_EQ(png_size(bytes), std::make_pair(size, size));
  }
}

}  // namespace
}  // namespace packaging
