// The AppStream files of the windows: valid for appstreamcli, consistent with
// the desktop entries and the build, screenshots that exist in the repository.

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

// The metainfo file sits with the program's other files under "metainfo", named after its
// application id.
std::filesystem::path metainfo(const Program& program) {
  return program_file(program, "metainfo", program.app_id + ".metainfo.xml");
}

// What the tests read of a metainfo file.
struct Component {
  std::string id;
  std::string launchable;
  std::string homepage;
  std::vector<std::string> binaries;
  std::vector<std::string> media_types;
  std::vector<std::string> screenshots;  // image addresses
  int default_screenshots = 0;
  std::vector<std::string> releases;  // newest first
};

// Every start element is visited, however deeply nested. Release versions and default screenshots
// come from attributes. The six text elements are read with readElementText, which also moves past
// their end. Attributes are taken before that read. A url is kept only if it is the homepage. A
// file that fails to open only marks the test failed, and the caller still gets a Component.
Component read_component(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  QXmlStreamReader xml(&file);
  Component component;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto name = xml.name();
    const auto attributes = xml.attributes();
    // Releases are kept in document order, so the newest-first check below holds only if the file
    // lists the newest release first.
    if (name == u"release") component.releases.push_back(attributes.value("version").toString().toStdString());
    if (name == u"screenshot" && attributes.value("type") == u"default") ++component.default_screenshots;
    if (name != u"id" && name != u"launchable" && name != u"url" && name != u"binary" && name != u"mediatype" &&
        name != u"image") {
      continue;
    }
    const std::string text = xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString();
    if (name == u"id") component.id = text;
    if (name == u"launchable") component.launchable = text;
    if (name == u"url" && attributes.value("type") == u"homepage") component.homepage = text;
    if (name == u"binary") component.binaries.push_back(text);
    if (name == u"mediatype") component.media_types.push_back(text);
    if (name == u"image") component.screenshots.push_back(text);
  }
  EXPECT_FALSE(xml.hasError()) << path << ": " << xml.errorString().toStdString();
  return component;
}

TEST(AppStream, EveryMetainfoFilePassesAppstreamcliValidate) {
  for (const Program& program : all_programs()) {
    if (!program.window()) continue;
    // --no-net keeps the validator from checking anything over the network.
    const ToolRun run = run_tool("appstreamcli", {"validate", "--no-net", "--no-color", metainfo(program).string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Even when the exit status is 0, any line of output starting with "E: " or "W: " fails the
    // test.
    for (const std::string& line : lines_of(run.out)) {
      EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
      EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
  }
}

TEST(AppStream, DescribesItsWindowAsTheBuildMadeIt) {
  for (const Program& program : all_programs()) {
    if (!program.window()) continue;
    SCOPED_TRACE(program.name);
    const Component component = read_component(metainfo(program));
    EXPECT_EQ(component.id, program.app_id);
    EXPECT_EQ(component.launchable, program.app_id + ".desktop");
    EXPECT_EQ(component.homepage, TAPIR_HOMEPAGE);
    EXPECT_NE(std::find(component.binaries.begin(), component.binaries.end(), program.name), component.binaries.end());
    EXPECT_EQ(component.media_types, std::vector<std::string>{kCaptureType});
    ASSERT_FALSE(component.releases.empty());
    EXPECT_EQ(component.releases.front(), TAPIR_VERSION) << "the newest release is the version being built";
  }
}

TEST(AppStream, ScreenshotsArePicturesOfTheRepository) {
  // Unlike the other tests, only installed programs are checked here.
  for (const Program& program : installed_programs()) {
    if (!program.window()) continue;
    SCOPED_TRACE(program.name);
    const Component component = read_component(metainfo(program));
    EXPECT_FALSE(component.screenshots.empty()) << "software centres show a window by its screenshots";
    EXPECT_EQ(component.default_screenshots, 1);
    const std::string site = TAPIR_HOMEPAGE;
    for (const std::string& address : component.screenshots) {
      // Each screenshot address must start with the homepage. The rest of the address is taken as
      // a path under the source folder, and that path must name an existing .png file.
      ASSERT_EQ(address.rfind(site, 0), 0u) << address << " is not on " << site;
      const std::filesystem::path picture = source_folder() / address.substr(site.size());
      EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << address << ": no " << picture;
      EXPECT_EQ(picture.extension(), ".png");
    }
  }
}

}  // namespace
}  // namespace packaging
