/*
 * Turns day counts (whose fraction is the time of day) and Unix times into calendar parts and
 * text, always in UTC, by integer civil-date arithmetic. Locale text comes from nl_langinfo
 * formats passed to strftime; under the C locale the built-in "m/d/yy h:mm:ss am|pm" form is used
 * instead. DateTimeTexts reads the formats once and keeps the date text of the last day asked. The
 * ISO 8601 writers keep the last day's "YYYY-MM-DD" in a per-thread cache.
 */
#include "platform/runtime/date_time.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace platform {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kUnixEpochDay = 25569.0;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

struct CivilDate {
  int year;
  int month;
  int day;
};

// Gregorian date of a day number counted from 1970-01-01, for any day.
CivilDate civil_from_days(std::int64_t days) {
  // Counting from 0000-03-01 puts leap day at the end of the year. Example: day 0 becomes 719468,
  // era 4, day_of_era 135080, year_of_era 369, day_of_year 306, month_index 10, which gives
  // 1970-01-01.
  days += 719468;  // from 0000-03-01
  // For negative days, subtracting 146096 first makes the division round down, so eras before the
  // year 0 come out right.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;  // March is 0
  const int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, day};
}

std::string two_digits(int value) {
  // Takes the last two digits of a non-negative value; callers bring negative years into 0 to 99
  // first.
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

bool is_c_locale(const char* name) {
  if (name == nullptr) return true;
  const std::string_view locale(name);
  // A null name, "POSIX" and any "C." variant such as "C.UTF-8" all count as the C locale.
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

std::tm to_tm(const DateTimeParts& parts) {
  std::tm tm{};
  tm.tm_year = parts.year - 1900;
  tm.tm_mon = parts.month - 1;
  tm.tm_mday = parts.day;
  tm.tm_hour = parts.hour;
  tm.tm_min = parts.minute;
  tm.tm_sec = parts.second;
  static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (parts.year % 4 == 0 && parts.year % 100 != 0) || parts.year % 400 == 0;
  // The day of the year counts from 0, e.g. 2020-03-01 is 59 + 1 - 1 + 1 = 60.
  tm.tm_yday = kDaysBeforeMonth[parts.month - 1] + parts.day - 1 + (leap && parts.month > 2 ? 1 : 0);
  // Day of the week by Sakamoto's rule, 0 for Sunday.
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = parts.month < 3 ? parts.year - 1 : parts.year;
  // January and February count in the previous year. The "+ 7) % 7" keeps the result non-negative
  // for negative years. For 2021-03-16 the sum is 2529, and 2529 % 7 = 2, a Tuesday.
  tm.tm_wday = ((y + y / 4 - y / 100 + y / 400 + kMonthOffset[parts.month - 1] + parts.day) % 7 + 7) % 7;
  return tm;
}

std::string format_tm(const char* format, const std::tm& tm) {
  // An empty format gives empty text. strftime returns 0 when the result would not fit the 256
  // bytes, which also gives empty text.
  if (format == nullptr || *format == '\0') return {};
  char buffer[256];
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, length);
}

std::int64_t total_milliseconds(double day_count) {
  // Rounding to whole milliseconds before splitting makes a count a hair below midnight become
  // midnight of the next day, not 23:59:59.999.
  return std::llround(day_count * static_cast<double>(kMillisecondsPerDay));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Rounds toward minus infinity: C++ gives -1 / 86400 = 0, corrected here to -1, so Unix second
  // -1 falls on 1969-12-31.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool has_time(const DateTimeParts& parts) {
  return parts.hour != 0 || parts.minute != 0 || parts.second != 0;
}

}  // namespace

double unix_to_day_count(std::int64_t seconds) {
  return static_cast<double>(seconds) / kSecondsPerDay + kUnixEpochDay;
}

DateTimeParts date_time_parts(double day_count) {
  const std::int64_t ms = total_milliseconds(day_count);
  const std::int64_t day = floor_div(ms, kMillisecondsPerDay);
  // time lies in [0, 86400000) because the day was found by floor division.
  std::int64_t time = ms - day * kMillisecondsPerDay;
  const CivilDate date = civil_from_days(day - static_cast<std::int64_t>(kUnixEpochDay));
  DateTimeParts parts;
  parts.year = date.year;
  parts.month = date.month;
  parts.day = date.day;
  parts.millisecond = static_cast<int>(time % 1000);
  time /= 1000;
  parts.second = static_cast<int>(time % 60);
  time /= 60;
  parts.minute = static_cast<int>(time % 60);
  parts.hour = static_cast<int>(time / 60);
  return parts;
}

namespace {

// "YYYY-MM-DD" of a day counted from 1970-01-01, years 0 to 9999 with four
// digits (others with as many as they take), remembered for the next call.
struct DayText {
  std::int64_t day = 0;
  char text[24] = {};
  std::size_t size = 0;
};

char* put_two_digits(char* p, int value) {
  p[0] = static_cast<char>('0' + value / 10);
  p[1] = static_cast<char>('0' + value % 10);
  return p + 2;
}

const DayText& day_text(std::int64_t day) {
  // thread_local, so no thread sees another's buffer. It starts already filled for day 0, and the
  // returned reference holds until the next call on the same thread.
  thread_local DayText cached{.day = 0, .text = "1970-01-01", .size = 10};
  if (cached.day == day) return cached;
  const CivilDate date = civil_from_days(day);
  char* p = cached.text;
  if (date.year >= 0 && date.year <= 9999) {
    p = put_two_digits(p, date.year / 100);
    p = put_two_digits(p, date.year % 100);
  } else {
    // Years outside 0 to 9999 go through snprintf, e.g. -1 gives "-001" because the sign counts
    // toward the width of 4.
    p += std::snprintf(p, 16, "%04d", date.year);
  }
  *p++ = '-';
  p = put_two_digits(p, date.month);
  *p++ = '-';
  p = put_two_digits(p, date.day);
  cached.day = day;
  cached.size = static_cast<std::size_t>(p - cached.text);
  return cached;
}

// The date, "T", the time of day and, when asked, the milliseconds, then "Z".
char* write_iso8601(char* p, std::int64_t day, int millisecond_of_day, bool milliseconds) {
  const DayText& date = day_text(day);
  p = std::copy_n(date.text, date.size, p);
  const int second_of_day = millisecond_of_day / 1000;
  *p++ = 'T';
  p = put_two_digits(p, second_of_day / 3600);
  *p++ = ':';
  p = put_two_digits(p, second_of_day / 60 % 60);
  *p++ = ':';
  p = put_two_digits(p, second_of_day % 60);
  if (milliseconds) {
    const int millisecond = millisecond_of_day % 1000;
    *p++ = '.';
    *p++ = static_cast<char>('0' + millisecond / 100);
    p = put_two_digits(p, millisecond % 100);
  }
  *p++ = 'Z';
  return p;
}

}  // namespace

char* write_iso8601_utc(char* out, std::int64_t unix_seconds) {
  constexpr std::int64_t kSecondsPerDayCount = 86400;
  const std::int64_t day = floor_div(unix_seconds, kSecondsPerDayCount);
  // The second of the day is below 86400, so times 1000 it stays below 86400000 and fits an int.
  return write_iso8601(out, day, static_cast<int>(unix_seconds - day * kSecondsPerDayCount) * 1000, false);
}

char* write_iso8601_utc_milliseconds(char* out, std::int64_t unix_milliseconds) {
  const std::int64_t day = floor_div(unix_milliseconds, kMillisecondsPerDay);
  return write_iso8601(out, day, static_cast<int>(unix_milliseconds - day * kMillisecondsPerDay), true);
}

void append_iso8601_utc(std::string& out, std::int64_t unix_seconds) {
  char text[kIso8601Room];
  out.append(text, write_iso8601_utc(text, unix_seconds));
}

void append_iso8601_utc_milliseconds(std::string& out, std::int64_t unix_milliseconds) {
  char text[kIso8601Room];
  out.append(text, write_iso8601_utc_milliseconds(text, unix_milliseconds));
}

std::string default_date_time_text(const DateTimeParts& parts) {
  std::string text;
  text.append(std::to_string(parts.month)).append("/");
  text.append(std::to_string(parts.day)).append("/");
  // The year is taken modulo 100 into 0 to 99: 2021 gives "21", and -5 gives 95.
  text.append(two_digits(((parts.year % 100) + 100) % 100));
  if (!has_time(parts)) return text;
  // A 12-hour clock: hour 0 gives 12 am, 12 gives 12 pm, 17 gives 5 pm.
  const int clock_hour = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
  text.append(" ").append(std::to_string(clock_hour));
  text.append(":").append(two_digits(parts.minute));
  text.append(":").append(two_digits(parts.second));
  text.append(parts.hour < 12 ? " am" : " pm");
  return text;
}

std::string formatted_date_time_text(const DateTimeParts& parts, const char* date_format,
                                     const char* time_format) {
  const std::tm tm = to_tm(parts);
  std::string text = format_tm(date_format, tm);
  if (!has_time(parts)) return text;
  return text + " " + format_tm(time_format, tm);
}

std::string date_time_text(double day_count) {
  const DateTimeParts parts = date_time_parts(day_count);
  // The locale is read on every call, so a setlocale between calls changes the formats.
  if (is_c_locale(std::setlocale(LC_TIME, nullptr))) return default_date_time_text(parts);
  return formatted_date_time_text(parts, nl_langinfo(D_FMT), nl_langinfo(T_FMT));
}

DateTimeTexts::DateTimeTexts() {
  // Under the C locale built_in_ stays true and the formats stay empty.
  if (is_c_locale(std::setlocale(LC_TIME, nullptr))) return;
  built_in_ = false;
  date_format_ = nl_langinfo(D_FMT);
  time_format_ = nl_langinfo(T_FMT);
}

DateTimeTexts::DateTimeTexts(const char* date_format, const char* time_format)
    : built_in_(date_format == nullptr || time_format == nullptr),
      date_format_(date_format ? date_format : ""),
      time_format_(time_format ? time_format : "") {}

void DateTimeTexts::append(std::string& out, std::int64_t unix_seconds) {
  constexpr std::int64_t kSecondsPerDayCount = 86400;
  const std::int64_t day = floor_div(unix_seconds, kSecondsPerDayCount);
  const auto second_of_day = static_cast<int>(unix_seconds - day * kSecondsPerDayCount);
  // day_known_ is needed because day_ starting at -1 is itself a real day, 1969-12-31.
  if (!day_known_ || day != day_) {
    const CivilDate date = civil_from_days(day);
    date_parts_ = DateTimeParts{.year = date.year, .month = date.month, .day = date.day};
    // date_parts_ is at midnight, so has_time is false and only the date format is applied:
    // date_text_ never contains a time.
    date_text_ = built_in_ ? default_date_time_text(date_parts_)
                           : formatted_date_time_text(date_parts_, date_format_.c_str(), time_format_.c_str());
    day_ = day;
    day_known_ = true;
  }
  // The time of day is added to a copy, so the cached midnight parts stay valid for the next call.
  DateTimeParts parts = date_parts_;
  parts.hour = second_of_day / 3600;
  parts.minute = second_of_day / 60 % 60;
  parts.second = second_of_day % 60;
  out.append(date_text_);
  if (!has_time(parts)) return;
  out.push_back(' ');
  if (!built_in_) {
    out.append(format_tm(time_format_.c_str(), to_tm(parts)));
    return;
  }
  const int clock_hour = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
  char text[16];
  char* p = text;
  // clock_hour is 1 to 12: 10 to 12 get a leading '1' and then their last digit, so 12 gives "12"
  // and 5 gives "5".
  if (clock_hour >= 10) *p++ = '1';
  *p++ = static_cast<char>('0' + clock_hour % 10);
  *p++ = ':';
  p = put_two_digits(p, parts.minute);
  *p++ = ':';
  p = put_two_digits(p, parts.second);
  // Copies the three characters without a terminator; the append below ends at p + 3.
  std::memcpy(p, parts.hour < 12 ? " am" : " pm", 3);
  out.append(text, p + 3);
}

}  // namespace platform
