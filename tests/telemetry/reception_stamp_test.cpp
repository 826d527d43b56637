// The reception time of a frame as the csv format writes it, from the same
// time-stamp frames as the window's reception date: every form, from the
// stored bytes and from their hex-text line alike.

#include "telemetry/reception_stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_line.h"
#include "telemetry/decode.h"

namespace {

using telemetry_test::hex_line;

std::string rx_time(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  telemetry::append_reception_time(text, telemetry::reception_stamp(bytes));
  std::string from_line;
  telemetry::append_reception_time(from_line, telemetry::reception_stamp_from_line(hex_line(bytes)));
  EXPECT_EQ(text, from_line) << "bytes and line disagree";
  // A stamp exactly when the window shows a reception date.
  EXPECT_EQ(text.empty(), !telemetry::reception_date(hex_line(bytes)).has_value()) << text;
  return text;
}

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ReceptionStamp, EachFormAsTheCsvWritesIt) {
  const std::string stamp = "2021-03-16 05:09:52.999 UTC";
  const struct {
    std::vector<std::uint8_t> bytes;
    std::string rx_time;
  } cases[] = {
      {{0x00, 0x00, 0x01, 0x78, 0x39, 0x70, 0xBC, 0xE7}, "2021-03-16T05:09:52.999Z"},
      {{0xFF, 0xFF, 0x01, 0x78, 0x39, 0x70, 0xBC, 0xE7}, "2021-03-16T05:09:52.999Z"},  // bytes 1 and 2 ignored
      {{0, 0, 0, 0, 0, 0, 0, 0}, "1970-01-01T00:00:00.000Z"},
      {{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "10889-08-02T05:31:50.655Z"},
      {bytes_of(stamp), stamp},
      {bytes_of(stamp + " and more"), stamp},
      {bytes_of("2021-03-16 05:09:52,5 \xB0 UTC"), "2021-03-16 05:09:52,5 \xC2\xB0 UTC"},  // UTF-8
      {bytes_of(std::string("2021-03-16\0" "05:09:52.999 UTC", 27)), "2021-03-16"},  // cut at zero
      {bytes_of("2021-03-16 05:09:52.999 utc"), ""},
      {std::vector<std::uint8_t>(16, 0x01), ""},  // 48 characters: neither form
      {std::vector<std::uint8_t>(7, 0x00), ""},
      {std::vector<std::uint8_t>(9, 0x00), ""},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rx_time(c.bytes), c.rx_time) << hex_line(c.bytes);
}

}  // namespace

namespace {

TEST(ReceptionStamp, MillisecondsOfBothForms) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::optional<std::int64_t> milliseconds;
  } cases[] = {
      {{0x00, 0x00, 0x01, 0x78, 0x39, 0x70, 0xBC, 0xE7}, 1615871392999},
      {bytes_of("2021-03-16 05:09:52.999 UTC"), 1615871392999},
      {bytes_of("2024-02-29 23:59:59.000 UTC"), 1709251199000},  // a leap day
      {bytes_of("1969-12-31 23:59:59.500 UTC"), -500},
      {bytes_of("2021-03-16 05:09:52,999 UTC"), std::nullopt},  // not the form
      {bytes_of("2021-13-16 05:09:52.999 UTC"), std::nullopt},
      {bytes_of("2021-03-16 24:09:52.999 UTC"), std::nullopt},
      {bytes_of("2021-03-16 05:09:5x.999 UTC"), std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(telemetry::reception_milliseconds(telemetry::reception_stamp(c.bytes)), c.milliseconds)
        << hex_line(c.bytes);
  }
}

}  // namespace
