// The capture read into compact form: frames kept unescaped, the satellite's
// paired with their time stamps, both time-stamp forms, and captures that are
// cut short, empty or missing.

#include "station/frames/capture_index.h"

#include <gtest/gtest.h>

#include "station/frames/ax25_header.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/kiss_fixture.h"
#include "tools/kss_generator/kss_generator.h"

namespace {

using station::CaptureIndexError;
using station::read_capture_index;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Each case pairs a frame body with the milliseconds time_stamp_ms must return, or nullopt when
// the body matches neither the binary nor the text form: wrong-case letters, an impossible month,
// sixteen zero bytes and an empty body are all rejected.
TEST(TimeStampMs, ReadsBothFormsAndNothingElse) {
  std::string text;
  // The text form comes from the capture generator, so this checks that the reader accepts exactly
  // what the generator writes.
  kss_generator::append_text_time_stamp(text, fixture::kReceived);
  const std::string text_frame = text.substr(2, text.size() - 3);  // without FEND, command and FEND
  struct Case {
    std::string frame;
    std::optional<std::int64_t> ms;
  };
  const Case cases[] = {
      {std::string("\x00\x00\x01\x78\x39\x70\xBC\xE7", 8), 1615871392999},
      {std::string("\xFF\xFF\x01\x78\x39\x70\xBC\xE7", 8), 1615871392999},  // bytes 1 and 2 are not read
      {text_frame, static_cast<std::int64_t>(fixture::kReceived)},
      {"2021-03-16 05:09:52.999 utc", std::nullopt},  // the letters must be upper case
      {"2021-13-16 05:09:52.999 UTC", std::nullopt},  // no such month
      {std::string(16, '\0'), std::nullopt},          // two blocks: neither form
      {"", std::nullopt},
  };
  // Streaming c.frame into the message names the failing case; binary bodies print as raw bytes.
  for (const Case& c : cases) {
    EXPECT_EQ(station::time_stamp_ms(bytes_of(c.frame)), c.ms) << c.frame;
  }
}

// The capture holds five frames in order: a binary time stamp, a beacon, a frame from another
// station, a text time stamp and a second beacon, so the beacons sit at frame indexes 1 and 4.
TEST(CaptureIndex, KeepsEveryFrameUnescapedAndPairsTheSatellitesWithTheirTimeStamps) {
  test_support::TempDir dir;
  fixture::Beacon first;
  first.message = "A\xC0" "B\xDB" "C";  // escaped in the capture
  fixture::Beacon second;
  second.voltage_mv = 4100;
  std::string capture = fixture::time_stamp_frame(fixture::kReceived);
  capture += fixture::data_frame(fixture::beacon_bytes(first));
  // A hand-built frame from another station, so the header checks below can read its callsigns and
  // PID 0xF0.
  capture += fixture::data_frame(fixture::address("APRS") + '\x60' + fixture::address("N0CALL") + "\x61\x03\xF0hi");
  kss_generator::append_text_time_stamp(capture, fixture::kReceived + 10000);
  capture += fixture::data_frame(fixture::beacon_bytes(second));
  fixture::write_file(dir.file("pass.kss"), capture);

  // frame_count counts time stamps and the foreign frame too; satellite_number returns k + 1 for
  // the k-th beacon and 0 for a frame that is not a beacon.
  const station::CaptureIndex index = read_capture_index(dir.file("pass.kss"));
  EXPECT_FALSE(index.problem());
  ASSERT_EQ(index.frame_count(), 5u);
  ASSERT_EQ(index.satellite_count(), 2u);
  EXPECT_EQ(index.satellite_frame(0), 1u);
  EXPECT_EQ(index.satellite_frame(1), 4u);
  EXPECT_EQ(index.satellite_number(4), 2u);
  EXPECT_EQ(index.satellite_number(2), 0u);
  // Comparing with the unescaped fixture bytes shows that bytes() returns the message without the
  // escapes the capture adds.
  const auto beacon = index.bytes(1);
  EXPECT_EQ(std::string(beacon.begin(), beacon.end()), fixture::beacon_bytes(first));
  // Each beacon takes the newest time stamp read before it: the binary one for the first beacon
  // and the text one, 10000 ms later, for the second.
  EXPECT_EQ(index.reception_ms(0), static_cast<std::int64_t>(fixture::kReceived));
  EXPECT_EQ(index.reception_ms(1), static_cast<std::int64_t>(fixture::kReceived + 10000));

  const auto other = station::read_ax25_header(index.bytes(2));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->source.text(), "N0CALL");
  EXPECT_EQ(other->destination.text(), "APRS");
  EXPECT_EQ(other->pid, 0xF0);
  EXPECT_EQ(station::read_ax25_header(index.bytes(1))->source.ssid, 0);  // E1: SSID 0
}

// The second frame is cut to 30 bytes, so it never ends; the reader keeps the complete first
// beacon and reports the cut through problem() instead of throwing.
TEST(CaptureIndex, ACaptureCutShortKeepsEveryCompleteFrameAndSaysSo) {
  test_support::TempDir dir;
  std::string capture = fixture::data_frame(fixture::beacon_bytes({}));
  capture += fixture::data_frame(fixture::beacon_bytes({})).substr(0, 30);
  fixture::write_file(dir.file("cut.kss"), capture);
  const station::CaptureIndex index = read_capture_index(dir.file("cut.kss"));
  EXPECT_EQ(index.satellite_count(), 1u);
  ASSERT_TRUE(index.problem());
  EXPECT_TRUE(index.problem()->cut_short);
}

// A missing file, a zero-byte file and a directory each throw instead of giving an empty index.
TEST(CaptureIndex, MissingEmptyOrCancelledCapturesAreErrors) {
  test_support::TempDir dir;
  fixture::write_file(dir.file("empty.kss"), "");
  EXPECT_THROW(read_capture_index(dir.file("missing.kss")), CaptureIndexError);
  EXPECT_THROW(read_capture_index(dir.file("empty.kss")), CaptureIndexError);
  EXPECT_THROW(read_capture_index(dir.path().string()), CaptureIndexError);  // a directory

  std::string big;
  for (int i = 0; i < 10000; ++i) big += fixture::data_frame(fixture::beacon_bytes({}));
  fixture::write_file(dir.file("big.kss"), big);
  // The flag is already set when the read starts, so the read must throw with cancelled set
  // instead of returning.
  const std::atomic<bool> cancel{true};
  try {
    read_capture_index(dir.file("big.kss"), &cancel);
    // This is reached only if the read returns normally.
    FAIL() << "not cancelled";
  } catch (const CaptureIndexError& error) {
    EXPECT_TRUE(error.cancelled);
  }
}

}  // namespace
