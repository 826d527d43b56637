// File names between Qt and the file system: carried byte for byte through
// QString, recovered from what a Qt file dialog shows, read from a drop.

#include "platform/toolkit/file_names.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "platform/runtime/file_names.h"
#include "tests/platform/temp_dir.h"

namespace {

using test_support::TempDir;

TEST(QtFileNames, EveryNameComesBackByteForByte) {
  std::string every_byte;
  for (int byte = 1; byte <= 0xFF; ++byte) every_byte += static_cast<char>(byte);
  const std::string names[] = {
      "pass.kss",
      "\xFF\xFE.kss",
      every_byte,
      "caf\xC3\xA9\xE9",                // valid UTF-8, then a Latin-1 byte
      "\xF0\x9F\x92\x80\x80",           // U+1F480 (its low surrogate is DC80), then the byte 80
      "\xED\xB2\x80",                   // the UTF-8 form of the surrogate DC80: three bytes, no character
      "\xE2\x82",                       // cut short
  };
  for (const std::string& name : names) {
    const QString carried = platform::qstring_from_file_name(name);
    EXPECT_EQ(platform::file_name_bytes(carried), name) << platform::escaped_file_name(name);
  }
  // Valid UTF-8 reads as the characters it holds, for Qt's own use.
  const char* valid = "caf\xC3\xA9 \xF0\x9F\x9B\xB0";
  EXPECT_EQ(platform::qstring_from_file_name(valid), QString::fromUtf8(valid));
  EXPECT_EQ(platform::escaped_text(platform::qstring_from_file_name("a\xFF\xC3\xA9")),
            QString::fromUtf8("a\\xFF\xC3\xA9"));
  EXPECT_EQ(platform::file_name_text("\xFF\xFE.kss"), QStringLiteral("\\xFF\\xFE.kss"));
}

TEST(QtFileNames, ArgumentsKeepTheirBytes) {
  const char* argv[] = {"tapir1-decode", "--hex", "out\xFF.HEX", "\xFF\xFE.kss", nullptr};
  const QStringList arguments = platform::arguments_from_argv(4, argv);
  ASSERT_EQ(arguments.size(), 4);
  EXPECT_EQ(arguments[1], QStringLiteral("--hex"));
  EXPECT_EQ(platform::file_name_bytes(arguments[2]), "out\xFF.HEX");
  EXPECT_EQ(platform::file_name_bytes(arguments[3]), "\xFF\xFE.kss");
}

// A Qt file dialog lists an entry by QFile::decodeName of its bytes.
QString as_the_dialog_shows(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

TEST(QtFileNames, ChosenFileIsFoundAmongTheRawEntries) {
  TempDir dir;
  const std::string folder = dir.file("\xFE folder");
  std::filesystem::create_directory(folder);
  const std::string nested = folder + "/x\xFF.kss";
  const std::string unique = dir.file("\xFF\xFE.kss");
  const std::string twin_a = dir.file("twin\xFF.kss");
  const std::string twin_b = dir.file("twin\xFE.kss");  // shown as the same name
  const std::string plain = dir.file("plain.kss");
  for (const std::string& file : {nested, unique, twin_a, twin_b, plain}) test_support::write_file(file, "x");

  EXPECT_EQ(platform::chosen_file_bytes(as_the_dialog_shows(unique)), unique);
  EXPECT_EQ(platform::chosen_file_bytes(as_the_dialog_shows(nested)), nested);
  EXPECT_EQ(platform::chosen_file_bytes(as_the_dialog_shows(plain)), plain);
  // Two entries read alike: the dialog's name cannot tell which, so none is taken.
  const QString twin = as_the_dialog_shows(twin_a);
  EXPECT_EQ(platform::chosen_file_bytes(twin), twin.toStdString());
  // A typed name that does not exist stays as typed.
  const QString typed = QString::fromStdString(dir.file("new\xEF\xBF\xBD.kss"));
  EXPECT_EQ(platform::chosen_file_bytes(typed), typed.toStdString());
}

TEST(QtFileNames, DroppedFilesAreReadFromTheRawUriList) {
  QMimeData raw;
  raw.setData(QStringLiteral("text/uri-list"), "file:///home/ham/%FF%FE.kss\r\nhttps://example.org/x.kss\r\n");
  EXPECT_EQ(platform::dropped_local_files(raw), std::vector<std::string>{"/home/ham/\xFF\xFE.kss"});

  QMimeData from_qt;  // as a Qt program drags files
  from_qt.setUrls({QUrl::fromLocalFile(QString::fromUtf8("/home/ham/pass caf\xC3\xA9.kss"))});
  EXPECT_EQ(platform::dropped_local_files(from_qt), std::vector<std::string>{"/home/ham/pass caf\xC3\xA9.kss"});

  QMimeData text_only;
  text_only.setText(QStringLiteral("/home/ham/pass.kss"));
  EXPECT_TRUE(platform::dropped_local_files(text_only).empty());
}

}  // namespace
