/*
 * Builds the URL-encoded body of one SiDS post from a station's settings, a reception time and an
 * AX.25 frame. sids_form appends eight fields through add_field, which puts '&' between fields and
 * passes every value through form_encode. Before that, iso8601_utc, latitude_text, longitude_text
 * and hex_digits turn the time, the position and the frame bytes into text. The helpers keep no
 * state, so they may be called in any order.
 */
#include "link/protocol/sids_form.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace live {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The sign goes into the letter, not the number: -0.5 with 'E' and 'W' prints fabs as 0.50, and
// signbit picks 'W', giving "0.50W". signbit also sends -0.0 to the negative letter.
std::string degrees_text(double degrees, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%c", std::fabs(degrees), std::signbit(degrees) ? negative : positive);
  return text;
}

// The separator goes in only when the form already holds a field, so the first field has no
// leading '&'. Only the value is encoded; the name goes in as it is.
void add_field(std::string& form, std::string_view name, std::string_view value) {
  if (!form.empty()) form += '&';
  form += name;
  form += '=';
  form += form_encode(value);
}

}  // namespace

// floor<days> rounds toward the past, so a negative count still gives a time of day between 0 and
// 24 h. For example, -1 ms falls on 1969-12-31 with a clock of 23:59:59.999.
std::string iso8601_utc(std::int64_t unix_ms) {
  using namespace std::chrono;
  const sys_time<milliseconds> time{milliseconds(unix_ms)};
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{time - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()), static_cast<long long>(clock.subseconds().count()));
  return text;
}

std::string longitude_text(double degrees) { return degrees_text(degrees, 'E', 'W'); }
std::string latitude_text(double degrees) { return degrees_text(degrees, 'N', 'S'); }

// High nibble first: 0x0A becomes "0A" and 0xC0 becomes "C0".
std::string hex_digits(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return text;
}

// Each byte is taken as unsigned, so a byte of 0x80 or above still indexes kHexDigits within
// range. A UTF-8 character is encoded byte by byte: é (C3 A9) becomes %C3%A9, and "a b/c" becomes
// "a+b%2Fc".
std::string form_encode(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
        c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHexDigits[byte >> 4];
      encoded += kHexDigits[byte & 0x0F];
    }
  }
  return encoded;
}

std::string sids_form(const SidsStation& station, std::int64_t received_ms,
                      std::span<const std::uint8_t> ax25) {
  std::string form;
  add_field(form, "noradID", std::to_string(station.norad_id));
  add_field(form, "source", station.callsign);
  add_field(form, "timestamp", iso8601_utc(received_ms));
  add_field(form, "frame", hex_digits(ax25));
  add_field(form, "locator", "longLat");
  add_field(form, "longitude", longitude_text(station.longitude));
  add_field(form, "latitude", latitude_text(station.latitude));
  add_field(form, "version", station.version);
  return form;
}

}  // namespace live
