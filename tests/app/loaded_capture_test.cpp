/*
 * Checks decode_cli::load_capture against a table of captures built from fixture frames. It then
 * reads the same files with decode_cli::read_beacons and requires the same outcome, counts, error
 * text and both captions from it. Each case is written to its own file in a temporary directory
 * and loaded with the display name "@/" plus the case name, which the empty file's caption echoes
 * back. A second test covers paths that cannot be opened at all. A third fixes how
 * platform::exception_box_text ends a message.
 */
#include "app/decode/loaded_capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <tuple>

#include "tests/support/kiss_fixture.h"
#include "platform/runtime/caption.h"

namespace {

using decode_cli::LoadOutcome;
using fixture::Beacon;

// One capture and all that a load of it must give: the outcome, the line counts of the frame
// lists, the satellite frame count, and the optional error and captions, where nullopt means the
// value is left unset.
struct Case {
  const char* name;
  std::string bytes;
  LoadOutcome outcome;
  std::size_t frames;
  std::int32_t satellite_frames;
  std::size_t time_stamp_frames;
  std::optional<std::string> error;
  std::optional<std::string> label5;
  std::optional<std::string> label4;
};

// A data frame of the default fixture beacon, which the load counts as a satellite frame; kOther's
// frame from another station is listed but not counted.
const std::string kSatellite = fixture::data_frame(fixture::beacon_bytes(Beacon{}));
const std::string kStamp = fixture::time_stamp_frame(fixture::kReceived);
const std::string kOther = fixture::data_frame(fixture::address("CQ") + "\x60" + fixture::address("OTHER1") + "\x61\x03\xF0");
// The Label5 caption expected whenever the first satellite frame's addresses are read; its spacing
// is compared exactly, trailing blanks included.
const std::string kFrom = "from:  TAPIR1     to:  CQ    ";

TEST(LoadCapture, CaptionsAndErrorsFollowTheOpenCommand) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Stored with "TAPIR" in the source address, but the stray escapes drop the
  // first eight bytes, leaving five: too few for the destination call sign.
  const std::string tiny_satellite = std::string("\xC0\x00\xDB\x01\xDB\x01\xDB\x01\xDB", 9) +
                                     "\xA8\x82\xA0\x92\xA4\x62\xC0";

  // Memo1 lists every frame, time stamps and other stations' frames among them: "one_frame" gives
  // 2 frames, 1 satellite frame and 1 time stamp. "cut_after_two" keeps the 3 whole frames before
  // its cut satellite frame, so label4 is "1" although the read failed.
  const Case cases[] = {
      {"empty", "", LoadOutcome::empty, 0, 0, 0, std::nullopt, "@/empty   is not a valid file !", std::nullopt},
      {"other_stations", kOther + kStamp, LoadOutcome::not_from_satellite, 2, 0, 1, std::nullopt,
       "  This KSS file is not from VOZEZAROROZE-1 !  ", "0"},
      {"one_frame", kStamp + kSatellite, LoadOutcome::satellite_frames, 2, 1, 1, std::nullopt, kFrom,
       " This file contains  1  frame"},
      {"three_frames", kSatellite + kOther + kSatellite + kSatellite, LoadOutcome::satellite_frames, 4, 3, 0,
       std::nullopt, kFrom, " This file contains  3  frames"},
      {"cut_in_first_frame", kSatellite.substr(0, 20), LoadOutcome::read_failed, 0, 0, 0,
       "Read beyond end of file", std::nullopt, std::nullopt},
      {"cut_after_two", kStamp + kSatellite + kStamp + kSatellite.substr(0, 30), LoadOutcome::read_failed, 3, 1, 2,
       "Read beyond end of file", std::nullopt, "1"},
      {"first_frame_too_short_for_call_sign", tiny_satellite, LoadOutcome::caption_failed, 1, 1, 0,
       "'$' is not a valid integer value", std::nullopt, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.filePath(c.name).toStdString();
    fixture::write_file(path, c.bytes);
    // The second argument is only the name shown in captions, as the empty file's "@/empty"
    // caption shows; the bytes come from `path`.
    const auto loaded = decode_cli::load_capture(path, "@/" + std::string(c.name));
    EXPECT_EQ(loaded.outcome, c.outcome);
    EXPECT_EQ(loaded.lists.Memo1.size(), c.frames);
    EXPECT_EQ(loaded.lists.frame_count, c.satellite_frames);
    EXPECT_EQ(loaded.lists.Memo4.size(), c.time_stamp_frames);
    // The frames completed before a failed read are unescaped all the same.
    EXPECT_EQ(loaded.lists.Memo3.size(), static_cast<std::size_t>(c.satellite_frames));
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_EQ(loaded.label5, c.label5);
    EXPECT_EQ(loaded.label4, c.label4);
    // succeeded() depends on the error alone, so an empty capture or one holding only other
    // stations' frames still succeeds.
    EXPECT_EQ(loaded.succeeded(), !c.error.has_value());

    // Read as beacons, for the outputs alone: the same outcome, counts and captions.
    const auto beacons = decode_cli::read_beacons(path, "@/" + std::string(c.name));
    EXPECT_EQ(beacons.outcome, c.outcome);
    EXPECT_EQ(beacons.frames_read, c.frames);
    EXPECT_EQ(beacons.frame_count, c.satellite_frames);
    EXPECT_EQ(beacons.time_stamp_frames, c.time_stamp_frames);
    EXPECT_EQ(beacons.error, c.error);
    EXPECT_EQ(beacons.label5, c.label5);
    EXPECT_EQ(beacons.label4, c.label4);
    // The two readers are also compared with each other directly, besides each being checked
    // against the table.
    EXPECT_EQ(std::tie(loaded.frames_read, loaded.frame_count, loaded.time_stamp_frames),
              std::tie(beacons.frames_read, beacons.frame_count, beacons.time_stamp_frames));
  }
}

TEST(LoadCapture, MissingFilesAndDirectoriesCannotBeOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A path that does not exist and a path naming a directory both fail at open, each with its own
  // message, and neither sets a caption.
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {dir.filePath("missing.kss").toStdString(), "File not found"},
      {dir.path().toStdString(), "File access denied"},
  };
  for (const auto& c : cases) {
    // The same string serves as the path and as the display name.
    const auto loaded = decode_cli::load_capture(c.path, c.path);
    EXPECT_EQ(loaded.outcome, LoadOutcome::open_failed) << c.path;
    EXPECT_EQ(loaded.error, c.error);
    EXPECT_FALSE(loaded.label5);
    EXPECT_FALSE(loaded.label4);
  }
}

TEST(LoadCapture, MessagesAreWordedAsTheMessageBoxWordsThem) {
  // A period is added unless the text already ends in '.' or '!', as these five cases expect.
  EXPECT_EQ(platform::exception_box_text("Read beyond end of file"), "Read beyond end of file.");
  EXPECT_EQ(platform::exception_box_text("'$' is not a valid integer value"), "'$' is not a valid integer value.");
  EXPECT_EQ(platform::exception_box_text("  is not a valid file !"), "  is not a valid file !");
  EXPECT_EQ(platform::exception_box_text("done."), "done.");
  EXPECT_EQ(platform::exception_box_text("I/O error 5"), "I/O error 5.");
}

}  // namespace
