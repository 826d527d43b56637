// The capture type: a well-formed shared-mime-info package that
// update-mime-database takes without a word, and captures recognised by name
// and by their first bytes, through GLib and through xdg-mime.

#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include "tests/packaging/packaging_fixture.h"

namespace packaging {
namespace {

std::filesystem::path mime_package() { return usr() / "share/mime/packages/tapir1.xml"; }

TEST(CaptureType, PackageIsWellFormedAndDefinesOneTypeInTheFreedesktopNamespace) {
  // No schema of shared-mime-info ships with Debian: well-formedness, then what it defines.
  const ToolRun lint = run_tool("xmllint", {"--noout", mime_package().string()});
  EXPECT_EQ(lint.status, 0) << lint.err;
  EXPECT_EQ(lint.err, "");

  QFile file(QString::fromStdString(mime_package().string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), u"mime-info");
  EXPECT_EQ(xml.namespaceUri(), u"http://www.freedesktop.org/standards/shared-mime-info");
  std::vector<std::string> types;
  int magic_priority = -1;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mime-type") types.push_back(xml.attributes().value("type").toString().toStdString());
    if (xml.name() == u"magic") magic_priority = xml.attributes().value("priority").toInt();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(types, std::vector<std::string>{kCaptureType});
  // Two bytes of magic are weak evidence: every other type's magic (priority 50 by default) goes first.
  EXPECT_GT(magic_priority, 0);
  EXPECT_LT(magic_priority, 50);
}

// A MIME database made of the system's and ours, in a scratch XDG_DATA_HOME,
// as update-mime-database makes it when dpkg's trigger runs.
class CaptureTypeLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home_.path() / "mime/packages");
    std::filesystem::copy_file(mime_package(), home_.path() / "mime/packages/tapir1.xml");
    const ToolRun update =
        run_tool("update-mime-database", {(home_.path() / "mime").string()}, environment("X-Generic"));
    ASSERT_EQ(update.status, 0) << update.err;
    // It warns about anything of the package that it does not understand.
    EXPECT_EQ(update.err, "");
  }

  Environment environment(const std::string& desktop) const {
    return {{"XDG_DATA_HOME", home_.path().string()},
            {"XDG_DATA_DIRS", "/usr/share"},
            {"XDG_CURRENT_DESKTOP", desktop},
            {"HOME", home_.path().string()}};
  }

  Scratch home_;
  Scratch files_;
};

TEST_F(CaptureTypeLookup, CapturesAreKnownByNameAndByTheirFirstBytes) {
  const std::string satellite_frame = std::string("\xC0\x00", 2) + "\x86\xA2\x40\x40\x40\x40\x60\xC0";
  const std::string time_stamp = std::string("\xC0\x09", 2) + "2026-03-14 09:41:07\xC0";
  const struct {
    std::string name;
    std::string bytes;
    std::string type;
  } cases[] = {
      {"pass.kss", "not even KISS", kCaptureType},             // by name alone
      {"PASS.KSS", "not even KISS", kCaptureType},
      {"pass-without-extension", satellite_frame, kCaptureType},  // by the data frame's start
      {"stamps-without-extension", time_stamp, kCaptureType},     // by the time stamp's start
      {"other-command", std::string("\xC0\x01\x02\x03\xC0", 5), "application/octet-stream"},
      {"picture.png", "\x89PNG\r\n\x1a\n", "image/png"},
  };
  for (const auto& c : cases) files_.write(c.name, c.bytes);

  // GNOME's path (gio info) and the generic one (mimetype of File::MimeInfo).
  for (const char* desktop : {"GNOME", "X-Generic"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(desktop) + ": " + c.name);
      const ToolRun run =
          run_tool("xdg-mime", {"query", "filetype", (files_.path() / c.name).string()}, environment(desktop));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, c.type + "\n");
    }
  }
}

}  // namespace
}  // namespace packaging
