/*
 * Checks the platform date-time conversions against fixed texts and against the C library's
 * gmtime_r and strftime. unix_to_day_count turns Unix seconds into a fractional day count, which
 * date_time_text and date_time_parts read back; formatted_date_time_text applies strftime formats
 * to the parts. append_iso8601_utc writes ISO 8601 text, and DateTimeTexts must agree with
 * date_time_text for repeated seconds. Several tests change the process locale or TZ and set them
 * back at the end, so the tests after them start from the C locale.
 */
#include "platform/runtime/date_time.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "test_locale.h"

namespace {

using platform::date_time_text;
using platform::unix_to_day_count;

// One Unix time and the text expected for it under the C locale.
struct DateCase {
  std::int64_t unix_seconds;
  const char* text;
};

// Under the C locale: "m/d/yy", then "h:mm:ss am|pm"; midnight has no time.
constexpr DateCase kDefaultFormatCases[] = {
    {1615871392, "3/16/21 5:09:52 am"},
    {0, "1/1/70"},
    {4294967295, "2/7/06 6:28:15 am"},
    {43200, "1/1/70 12:00:00 pm"},  // noon
    {1800, "1/1/70 12:30:00 am"},   // the hour after midnight
    {86399, "1/1/70 11:59:59 pm"},
    {951782400, "2/29/00"},         // a leap day at midnight
    {1609459199, "12/31/20 11:59:59 pm"},
    {1000000000, "9/9/01 1:46:40 am"},
};

// Shared by the C and C.UTF-8 tests and by every zone in IgnoresTheProcessTimeZone, so all of them
// must produce identical texts.
void expect_default_formats() {
  for (const auto& c : kDefaultFormatCases) {
    EXPECT_EQ(date_time_text(unix_to_day_count(c.unix_seconds)), c.text) << c.unix_seconds;
  }
}

// 25569 days lie between the count's zero and the Unix epoch. 43200 seconds is half of 86400,
// hence 25569.5, and one day earlier gives 25568.
TEST(UnixToDayCount, CountsDaysFrom1899_12_30) {
  EXPECT_DOUBLE_EQ(unix_to_day_count(0), 25569.0);
  EXPECT_DOUBLE_EQ(unix_to_day_count(43200), 25569.5);
  EXPECT_DOUBLE_EQ(unix_to_day_count(-86400), 25568.0);
}

TEST(DateTimeText, UsesBuiltInFormatsUnderTheCLocale) {
  // setlocale changes the whole process, so later tests in this binary run under this locale.
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  expect_default_formats();
}

TEST(DateTimeText, CUtf8CountsAsTheCLocale) {
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  expect_default_formats();
  // Only reached when C.UTF-8 was set; it goes back to C so the following tests start from the
  // same locale.
  std::setlocale(LC_ALL, "C");
}

TEST(DateTimeText, IgnoresTheProcessTimeZone) {
  // The value is copied into a string because setenv may overwrite the storage that getenv's
  // pointer refers to.
  const char* saved = std::getenv("TZ");
  const std::string saved_tz = saved ? saved : "";
  for (const char* zone : {"JST-9", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    setenv("TZ", zone, 1);
    // tzset makes the C library read TZ again. The zones lie east and west of UTC and have
    // summer-time rules, yet the texts must not change.
    tzset();
    expect_default_formats();
  }
  if (saved) setenv("TZ", saved_tz.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(DateTimeText, RoundsToTheMillisecond) {
  // Half a millisecond before midnight rounds up to the next day's midnight.
  const double just_before = 25570.0 - 0.0004 / 86400.0;
  EXPECT_EQ(date_time_text(just_before), "1/2/70");
  // 1.2344 seconds gives second 1 and millisecond 234, since 234.4 ms rounds down.
  const auto parts = platform::date_time_parts(25569.0 + 1.2344 / 86400.0);
  EXPECT_EQ(parts.second, 1);
  EXPECT_EQ(parts.millisecond, 234);
  // A fraction of a second alone still counts as midnight for the text.
  EXPECT_EQ(date_time_text(25569.0 + 0.5 / 86400.0), "1/1/70");
}

TEST(DateTimeText, EveryWholeSecondOfThe32BitRangeIsExact) {
  // Sampled with a stride prime to 86400, so that every time of day and a
  // wide spread of days are reached.
  for (std::int64_t seconds = 0; seconds <= 4294967295; seconds += 65537) {
    // Each whole second must convert back to its own fields with millisecond 0, so the double day
    // count loses nothing across the 32-bit range.
    const auto parts = platform::date_time_parts(unix_to_day_count(seconds));
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ASSERT_NE(gmtime_r(&t, &utc), nullptr);
    ASSERT_EQ(parts.year, utc.tm_year + 1900) << seconds;
    ASSERT_EQ(parts.month, utc.tm_mon + 1) << seconds;
    ASSERT_EQ(parts.day, utc.tm_mday) << seconds;
    ASSERT_EQ(parts.hour, utc.tm_hour) << seconds;
    ASSERT_EQ(parts.minute, utc.tm_min) << seconds;
    ASSERT_EQ(parts.second, utc.tm_sec) << seconds;
    ASSERT_EQ(parts.millisecond, 0) << seconds;
  }
}

TEST(DateTimeText, FillsEveryFieldAStrftimeFormatMayUse) {
  const auto parts = platform::date_time_parts(unix_to_day_count(1615871392));
  EXPECT_EQ(platform::formatted_date_time_text(parts, "%a %d.%m.%Y (%j)", "%H:%M:%S"),
            "Tue 16.03.2021 (075) 05:09:52");
  // The day after a leap day is day 31 + 29 + 1 = 61, so %j gives "061".
  const auto leap_day = platform::date_time_parts(unix_to_day_count(951782400 + 86400));
  EXPECT_EQ(platform::formatted_date_time_text(leap_day, "%A %Y-%m-%d day %j", "%T"),
            "Wednesday 2000-03-01 day 061");
  const auto last = platform::date_time_parts(unix_to_day_count(4294967295));
  // Under the C locale %x gives mm/dd/yy and %p gives upper-case AM, unlike the built-in
  // lower-case "am".
  EXPECT_EQ(platform::formatted_date_time_text(last, "%a %x", "%I:%M:%S %p"),
            "Sun 02/07/06 06:28:15 AM");
}

TEST(DateTimeText, UsesTheFormatsOfAnotherLocale) {
  const struct {
    const char* source;
    const char* at_time;
    const char* at_midnight;
  } cases[] = {
      {"de_DE", "16.03.2021 05:09:52", "01.01.1970"},
      {"en_US", "03/16/2021 05:09:52 AM", "01/01/1970"},
  };
  for (const auto& c : cases) {
    // If a locale can't be set, LC_TIME goes back to C before the skip. GTEST_SKIP leaves the
    // test, so any later case is skipped too.
    if (!platform_test::select_locale(LC_TIME, c.source, "UTF-8")) {
      std::setlocale(LC_TIME, "C");
      GTEST_SKIP() << "no " << c.source << " locale and none could be built";
    }
    EXPECT_EQ(date_time_text(unix_to_day_count(1615871392)), c.at_time) << c.source;
    EXPECT_EQ(date_time_text(unix_to_day_count(0)), c.at_midnight) << c.source;
  }
  std::setlocale(LC_TIME, "C");
  // Back under C, the built-in format applies again.
  EXPECT_EQ(date_time_text(unix_to_day_count(0)), "1/1/70");
}

TEST(Iso8601Utc, DateAndTimeOfDayInUtc) {
  const struct {
    std::int64_t unix_seconds;
    const char* text;
  } cases[] = {
      {0x60503DA0, "2021-03-16T05:09:52Z"},
      {0, "1970-01-01T00:00:00Z"},
      {0xFFFFFFFF, "2106-02-07T06:28:15Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {86399, "1970-01-01T23:59:59Z"},
      {-1, "1969-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    std::string text = "at ";
    platform::append_iso8601_utc(text, c.unix_seconds);
    EXPECT_EQ(text, std::string("at ") + c.text) << c.unix_seconds;
  }
}

TEST(Iso8601Utc, AgreesWithTheCLibraryOverThe32BitRange) {
  // Uses the same stride as the day-count sweep; strftime's text is the reference.
  for (std::int64_t seconds = 0; seconds <= 4294967295; seconds += 65537) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ASSERT_NE(gmtime_r(&t, &utc), nullptr);
    char expected[32];
    ASSERT_GT(std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", &utc), 0u);
    std::string text;
    platform::append_iso8601_utc(text, seconds);
    ASSERT_EQ(text, expected) << seconds;
  }
}

TEST(Iso8601Utc, MillisecondsAgreeWithTheSecondsForm) {
  // Starts three days before the epoch so negative seconds are covered. The stride of 37 days plus
  // 3601 seconds moves the time of day on each step.
  for (std::int64_t seconds = -86400 * 3; seconds <= 4294967295; seconds += 86400 * 37 + 3601) {
    for (const int millisecond : {0, 7, 999}) {
      std::string with_seconds;
      platform::append_iso8601_utc(with_seconds, seconds);
      std::string text;
      platform::append_iso8601_utc_milliseconds(text, seconds * 1000 + millisecond);
      char fraction[8];
      std::snprintf(fraction, sizeof fraction, ".%03dZ", millisecond);
      // Builds the expected text from the seconds form by replacing "Z" with ".mmmZ", so 7 becomes
      // ".007Z".
      with_seconds.pop_back();  // the "Z"
      with_seconds += fraction;
      ASSERT_EQ(text, with_seconds) << seconds;
    }
  }
  std::string text;
  platform::append_iso8601_utc_milliseconds(text, 1615871392999);
  EXPECT_EQ(text, "2021-03-16T05:09:52.999Z");
}

// The batch decoder's date texts are those of date_time_text, in the built-in
// formats and in strftime formats, for the seconds of 32-bit satellite times
// and of 48-bit reception times, midnights and the same day asked again.
TEST(DateTimeTexts, GiveWhatDateTimeTextGives) {
  // 281474976710655 is the largest 48-bit value; dividing by 1000 turns those milliseconds into
  // seconds.
  std::vector<std::int64_t> seconds = {0, 1, 43200, 86399, 86400, 951782400, 1615871392, 4294967295,
                                       281474976710655 / 1000};
  // Each sample is added twice and followed by the next midnight, s + 86400 - s % 86400. For s =
  // 9999991, 9999991 % 86400 is 63991, giving 10022400.
  for (std::int64_t s = 0; s <= 4294967295; s += 9999991) seconds.insert(seconds.end(), {s, s, s + 86400 - s % 86400});
  // The name is copied because the next setlocale call may overwrite the string it returns; it is
  // set back at the end.
  const std::string previous = std::setlocale(LC_TIME, nullptr);
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  platform::DateTimeTexts built_in;
  platform::DateTimeTexts formatted("%d.%m.%Y (%a)", "%H h %M %S %p");
  for (const std::int64_t s : seconds) {
    std::string text;
    built_in.append(text, s);
    built_in.append(text, s);  // the same day again, from what it remembers
    // Both appends went into the same string, so it must hold the day's text twice.
    ASSERT_EQ(text, date_time_text(unix_to_day_count(s)) + date_time_text(unix_to_day_count(s))) << s;
    text.clear();
    formatted.append(text, s);
    ASSERT_EQ(text, platform::formatted_date_time_text(platform::date_time_parts(unix_to_day_count(s)),
                                                       "%d.%m.%Y (%a)", "%H h %M %S %p"))
        << s;
  }
  std::setlocale(LC_TIME, previous.c_str());
}

}  // namespace
