#pragma once
// The body of one SiDS (Simple Downlink Share Convention) post, as SatNOGS
// and other telemetry servers take it: an HTML form, URL-encoded.

#include <cstdint>
#include <span>
#include <string>

namespace live {

// Who received the frame, and where.
struct SidsStation {
  std::uint32_t norad_id = 0;
  std::string callsign;
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  std::string version;   // the receiving program, e.g. "tapir1 1.0"
};

// noradID, source, timestamp, frame, locator, longitude, latitude, version,
// in that order.
std::string sids_form(const SidsStation& station, std::int64_t received_ms,
                      std::span<const std::uint8_t> ax25);

// 2021-03-16T05:09:52.999Z
std::string iso8601_utc(std::int64_t unix_ms);
// 24.73E, 0.50W; 58.38N, 33.87S: two decimals and the hemisphere's letter.
std::string longitude_text(double degrees);
std::string latitude_text(double degrees);
// Upper-case hex digits, two per byte, nothing between them.
std::string hex_digits(std::span<const std::uint8_t> bytes);
// application/x-www-form-urlencoded: unreserved characters as they are,
// blanks as '+', everything else as %XX.
std::string form_encode(std::string_view text);

}  // namespace live
