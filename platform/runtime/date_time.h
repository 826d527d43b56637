#pragma once
// Date-time values as a day count from 1899-12-30 whose fraction is the time
// of day, and their text. Always UTC: the machine's time zone is never used.

#include <cstdint>
#include <string>

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC as a day count (25569 is 1970-01-01).
double unix_to_day_count(std::int64_t seconds);

// A day count broken into its calendar parts, rounded to the millisecond.
struct DateTimeParts {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

DateTimeParts date_time_parts(double day_count);

// The short date, one blank and the long time; the time is left out when
// hour, minute and second are all 0. The formats are read at each call from
// the process locale's LC_TIME category: under the C or POSIX locale (also
// "C.UTF-8") they are "m/d/yy" and "h:mm:ss am|pm" on a 12-hour clock, e.g.
// "3/16/21 5:09:52 am"; under any other locale its nl_langinfo D_FMT and
// T_FMT strftime formats.
std::string date_time_text(double day_count);

// The same text with the built-in formats, whatever the process locale.
std::string default_date_time_text(const DateTimeParts& parts);

// The same text with strftime formats for the date and the time.
std::string formatted_date_time_text(const DateTimeParts& parts, const char* date_format,
                                     const char* time_format);

// date_time_text(unix_to_day_count(seconds)) for whole seconds, made many
// times over: the locale's formats are read once, when it is made, and the
// date text of the last day asked is remembered. For a batch of frames.
class DateTimeTexts {
 public:
  DateTimeTexts();  // the process locale's formats, as date_time_text reads them
  // strftime formats, as formatted_date_time_text takes them; null for the built-in ones.
  DateTimeTexts(const char* date_format, const char* time_format);

  void append(std::string& out, std::int64_t unix_seconds);

 private:
  bool built_in_ = true;
  std::string date_format_;
  std::string time_format_;
  std::int64_t day_ = -1;     // the day whose date text is kept
  bool day_known_ = false;
  DateTimeParts date_parts_;  // its date, at midnight
  std::string date_text_;
};

// "2021-03-16T05:09:52Z": ISO 8601 in UTC, for files that programs read; the
// locale plays no part. Written without allocating beyond `out`'s growth;
// the calendar date of the last day asked is remembered (per thread), as
// the times of a capture mostly fall on one day.
void append_iso8601_utc(std::string& out, std::int64_t unix_seconds);

// "2021-03-16T05:09:52.999Z": the same with milliseconds.
void append_iso8601_utc_milliseconds(std::string& out, std::int64_t unix_milliseconds);

// Both written from `out` on, returning the end: at most kIso8601Room characters.
inline constexpr std::size_t kIso8601Room = 40;
char* write_iso8601_utc(char* out, std::int64_t unix_seconds);
char* write_iso8601_utc_milliseconds(char* out, std::int64_t unix_milliseconds);

}  // namespace platform
