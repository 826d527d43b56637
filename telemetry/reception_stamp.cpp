/*
 * Reads a frame's reception time from a time-stamp frame, either from its stored bytes or from a
 * hex line of the frame lists. It then turns that time into UTC milliseconds or into text for
 * output. Both readers pick the form by length: exactly 8 bytes for numeric, and at least 27 with
 * "UTC" at bytes 24 to 26 for text. numeric and text then copy the bytes into a ReceptionStamp.
 * reception_milliseconds parses the text form's fields through digits_at and days_from_civil, and
 * append_reception_time writes the text form from Latin-1 into UTF-8.
 */
#include "telemetry/reception_stamp.h"

#include <algorithm>
#include <utility>

#include "capture/hex_text.h"
#include "platform/runtime/date_time.h"

namespace telemetry {

namespace {

constexpr std::size_t kNumericLength = 8;        // bytes; its line has 24 characters
constexpr std::size_t kTextMinimumLength = 17;   // bytes; its line has more than 48 characters
constexpr std::size_t kNumericLineLength = 24;
constexpr std::size_t kTextMinimumLineLength = 49;
constexpr std::size_t kUtcAt = 24;               // bytes 25 to 27, counted from 0

// Reads bytes 24 to 26, so callers must first make sure there are at least 27.
bool reads_utc(std::span<const std::uint8_t> bytes) {
  return bytes[kUtcAt] == 'U' && bytes[kUtcAt + 1] == 'T' && bytes[kUtcAt + 2] == 'C';
}

ReceptionStamp numeric(std::span<const std::uint8_t> bytes) {
  ReceptionStamp stamp;
  stamp.form = ReceptionStamp::Form::numeric;
  // Bytes 0 and 1 are skipped and bytes 2 to 7 are shifted in big-endian, so the count fits in 48
  // bits and is never negative. Zeros followed by 01 02 in the last two bytes give 258.
  for (std::size_t i = 2; i < kNumericLength; ++i) stamp.milliseconds = stamp.milliseconds << 8 | bytes[i];
  return stamp;
}

ReceptionStamp text(std::span<const std::uint8_t> bytes) {
  ReceptionStamp stamp;
  stamp.form = ReceptionStamp::Form::text;
  // Only the first 27 bytes are kept; the rest of a longer frame is dropped.
  std::copy_n(bytes.begin(), ReceptionStamp::kTextLength, stamp.text.begin());
  return stamp;
}

// The number written by `count` digits at `at`, or -1.
int digits_at(const std::array<char, ReceptionStamp::kTextLength>& text, std::size_t at, std::size_t count) {
  // A non-digit anywhere gives -1, which the range checks in text_milliseconds then reject.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(int year, int month, int day) {
  // Counts years from March, so that a leap day falls at the end of the year; eras are 400-year
  // cycles of 146097 days. For 1970-01-01 the year becomes 1969, giving era 4, year_of_era 369,
  // day_of_year 306 and day_of_era 135080. Then 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  // Rounds the era down rather than toward zero for negative years.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return std::int64_t{era} * 146097 + day_of_era - 719468;
}

std::optional<std::int64_t> text_milliseconds(const std::array<char, ReceptionStamp::kTextLength>& text) {
  // "YYYY-MM-DD hh:mm:ss.mmm UTC": the separators, then the numbers between them.
  constexpr std::pair<std::size_t, char> kSeparators[] = {{4, '-'},  {7, '-'},  {10, ' '}, {13, ':'},
                                                          {16, ':'}, {19, '.'}, {23, ' '}};
  // Every separator is checked before any digits are read, so a shifted field gives no time at all
  // rather than a wrong one.
  for (const auto& [at, separator] : kSeparators) {
    if (text[at] != separator) return std::nullopt;
  }
  const int year = digits_at(text, 0, 4), month = digits_at(text, 5, 2), day = digits_at(text, 8, 2);
  const int hour = digits_at(text, 11, 2), minute = digits_at(text, 14, 2), second = digits_at(text, 17, 2);
  const int millisecond = digits_at(text, 20, 3);
  // Any -1 from digits_at falls outside these bounds, as does any value out of range.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60 || millisecond < 0) {
    return std::nullopt;
  }
  // The time-of-day terms are int and stay below 86461 together before they are added to the
  // 64-bit day count.
  const std::int64_t seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return seconds * 1000 + millisecond;
}

}  // namespace

std::optional<std::int64_t> reception_milliseconds(const ReceptionStamp& stamp) noexcept {
  switch (stamp.form) {
    case ReceptionStamp::Form::numeric:
      return stamp.milliseconds;
    case ReceptionStamp::Form::text:
      return text_milliseconds(stamp.text);
    case ReceptionStamp::Form::none:
      break;
  }
  return std::nullopt;
}

ReceptionStamp reception_stamp(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.size() == kNumericLength) return numeric(bytes);
  // std::max makes the text minimum 27 bytes, which is the length reads_utc needs.
  if (bytes.size() >= std::max(kTextMinimumLength, ReceptionStamp::kTextLength) && reads_utc(bytes)) {
    return text(bytes);
  }
  // 17 to 26 bytes: the window compares bytes 25 to 27 as far as they exist,
  // which never reads "UTC".
  return {};
}

ReceptionStamp reception_stamp_from_line(std::string_view line, bool* clean) noexcept {
  // A zeroed 27-byte buffer that the hex line is read into; the numeric branch hands the reader
  // only its first 8 bytes.
  std::array<std::uint8_t, ReceptionStamp::kTextLength> room{};
  bool read_clean = true;
  ReceptionStamp stamp;
  if (line.size() == kNumericLineLength) {
    const capture::LineBytes read = capture::read_line_bytes(line, std::span(room).first(kNumericLength));
    read_clean = read.clean;
    // The numeric form needs a clean read of exactly 8 bytes. The text form below also accepts an
    // unclean read, as long as 27 bytes were read and they read "UTC".
    if (read.clean && read.bytes.size() == kNumericLength) stamp = numeric(read.bytes);
  } else if (line.size() >= kTextMinimumLineLength) {
    const capture::LineBytes read = capture::read_line_bytes(line, room);
    read_clean = read.clean;
    if (read.bytes.size() == ReceptionStamp::kTextLength && reads_utc(read.bytes)) stamp = text(read.bytes);
  }
  // Lines of any other length leave clean set to true and the stamp with no form.
  if (clean) *clean = read_clean;
  return stamp;
}

void append_reception_time(std::string& out, const ReceptionStamp& stamp) {
  switch (stamp.form) {
    case ReceptionStamp::Form::none:
      return;
    case ReceptionStamp::Form::numeric:
      platform::append_iso8601_utc_milliseconds(out, stamp.milliseconds);
      return;
    case ReceptionStamp::Form::text:
      for (const char c : stamp.text) {
        // The text ends at the first zero byte.
        if (c == '\0') return;
        const auto code = static_cast<unsigned char>(c);
        // Latin-1 code points of 0x80 and above become two UTF-8 bytes: 0xB0 gives C2 B0.
        if (code < 0x80) {
          out.push_back(c);
        } else {
          out.push_back(static_cast<char>(0xC0 | code >> 6));
          out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
      }
      return;
  }
}

}  // namespace telemetry
