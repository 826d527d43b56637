/*
 * Checks the form text live::sids_form builds from a station, a reception time and a frame. The
 * fields come in a fixed order and are form-encoded, with the frame as uppercase hex digits and
 * the time as ISO 8601 UTC with milliseconds. Positions are written with two decimals and a
 * hemisphere letter. The helpers are also tested on their own, with negative, zero and near-180
 * positions.
 */
#include "link/protocol/sids_form.h"

#include <gtest/gtest.h>

#include "tests/support/kiss_fixture.h"

namespace {

TEST(SidsForm, HoldsEveryFieldInOrderEncoded) {
  live::SidsStation station;
  station.norad_id = 99999;
  station.callsign = "N0CALL-1";
  station.latitude = 58.3799;
  station.longitude = 24.7311;
  station.version = "tapir1 1.0";
  const std::uint8_t frame[] = {0x86, 0xA2, 0xC0, 0x0F, 0xDB};
  EXPECT_EQ(live::sids_form(station, fixture::kReceived, frame),
            "noradID=99999&source=N0CALL-1&timestamp=2021-03-16T05%3A09%3A52.999Z&frame=86A2C00FDB"
            "&locator=longLat&longitude=24.73E&latitude=58.38N&version=tapir1+1.0");
}

TEST(SidsForm, TimesAndPositionsAreWrittenAsServersReadThem) {
  EXPECT_EQ(live::iso8601_utc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(live::iso8601_utc(fixture::kReceived), "2021-03-16T05:09:52.999Z");
  EXPECT_EQ(live::iso8601_utc(951782400007), "2000-02-29T00:00:00.007Z");
  const struct {
    double degrees;
    const char* longitude;
    const char* latitude;
  } positions[] = {
      {24.7311, "24.73E", "24.73N"}, {-0.5, "0.50W", "0.50S"},   {-33.866, "33.87W", "33.87S"},
      {0, "0.00E", "0.00N"},         {179.999, "180.00E", "180.00N"},
  };
  for (const auto& p : positions) {
    EXPECT_EQ(live::longitude_text(p.degrees), p.longitude);
    EXPECT_EQ(live::latitude_text(p.degrees), p.latitude);
  }
  // A space becomes '+', reserved characters and each UTF-8 byte of é become %XX, and '~' stays as
  // it is.
  EXPECT_EQ(live::form_encode("a b&c=d/é~"), "a+b%26c%3Dd%2F%C3%A9~");
}

}  // namespace
