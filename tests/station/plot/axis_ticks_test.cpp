// Round ticks for the value axes and readable UTC ticks for the time axis.

#include "station/plot/axis_ticks.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>

namespace {

using station::nice_value_scale;
using station::time_ticks;

constexpr double kMay1 = 1714521600000.0;  // 2024-05-01 00:00:00 UTC
// All times are milliseconds since the Unix epoch, held as doubles, so these units multiply
// straight into the case tables.
constexpr double kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;

TEST(ValueScale, CoversTheValuesWithRoundSteps) {
  struct Case {
    double low, high;
    int ticks;
    double step, scale_low, scale_high;
    int decimals;
  };
  const Case cases[] = {
      {3.61, 4.19, 5, 0.2, 3.6, 4.2, 1},       // battery volts
      {-525, 180, 6, 200, -600, 200, 0},       // milliamperes, either way
      {3.7, 3.7, 5, 0.1, 3.5, 3.9, 1},         // one value only: widened around it
      {0, 0, 5, 0.25, -0.5, 0.5, 2},           // zero, the same
      {-12.3, 41.0, 7, 10, -20, 50, 0},        // degrees
      {3.7021, 3.7049, 5, 0.001, 3.702, 3.705, 3},
      {0, 7.3, 4, 2.5, 0, 7.5, 1},
  };
  for (const Case& c : cases) {
    const auto scale = nice_value_scale(c.low, c.high, c.ticks);
    SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
    EXPECT_DOUBLE_EQ(scale.step, c.step);
    EXPECT_NEAR(scale.low, c.scale_low, 1e-9);
    EXPECT_NEAR(scale.high, c.scale_high, 1e-9);
    // lround absorbs floating-point error in the division, so a quotient a hair below a whole
    // number still counts as that number.
    EXPECT_EQ(scale.ticks, static_cast<int>(std::lround((c.scale_high - c.scale_low) / c.step)) + 1);
    EXPECT_EQ(scale.decimals, c.decimals);
  }
}

// Labels leave out what the date note already says: times only within one day, both dates in the
// note across midnight, month and day in each label with the year in the note over several days,
// and whole dates with an empty note over ten days.
TEST(TimeTicks, FallOnRoundUtcTimesWithLabelsThatSayEnough) {
  struct Case {
    double from, to;
    int max_ticks;
    double step;
    QStringList labels;
    QString note;
  };
  const Case cases[] = {
      {kMay1 + 12 * kHour, kMay1 + 12 * kHour + 10 * kMinute, 8, 2 * kMinute,
       {"12:00", "12:02", "12:04", "12:06", "12:08", "12:10"}, "2024-05-01"},
      {kMay1 + 23.5 * kHour, kMay1 + 24.5 * kHour, 6, 15 * kMinute,
       {"23:30", "23:45", "00:00", "00:15", "00:30"}, "2024-05-01 – 2024-05-02"},
      {kMay1 + 7 * kSecond + 400, kMay1 + 9 * kSecond + 100, 5, 500,
       {"00:00:07.500", "00:00:08.000", "00:00:08.500", "00:00:09.000"}, "2024-05-01"},
      {kMay1 + 5 * kHour, kMay1 + 5 * kHour + 47 * kSecond, 6, 10 * kSecond,
       {"05:00:00", "05:00:10", "05:00:20", "05:00:30", "05:00:40"}, "2024-05-01"},
      // Over a day: the time of day repeats, so each label has its date too.
      {kMay1 - 1, kMay1 + 3 * kDay, 8, 12 * kHour,
       {"05-01 00:00", "05-01 12:00", "05-02 00:00", "05-02 12:00", "05-03 00:00", "05-03 12:00",
        "05-04 00:00"},
       "2024"},
      {kMay1, kMay1 + 10 * kDay, 6, 2 * kDay,
       {"2024-05-01", "2024-05-03", "2024-05-05", "2024-05-07", "2024-05-09", "2024-05-11"}, ""},
  };
  for (const Case& c : cases) {
    const auto ticks = time_ticks(c.from, c.to, c.max_ticks);
    SCOPED_TRACE(c.labels.join(' ').toStdString());
    EXPECT_EQ(ticks.step_ms, c.step);
    EXPECT_EQ(ticks.labels, c.labels);
    EXPECT_EQ(ticks.date_note, c.note);
  }
}

// Spans grow by a factor of 1.7 from 100 ms to past 2e12 ms, and each starts a third of its length
// before midnight, so every span crosses a day boundary.
TEST(TimeTicks, StayFewInsideTheRangeAndNeverRepeatALabel) {
  // From a tenth of a second to a satellite clock reset to 1970 (decades).
  for (double span = 100; span < 2e12; span *= 1.7) {
    for (const int max_ticks : {2, 5, 14}) {
      const double from = kMay1 - span / 3;
      const auto ticks = time_ticks(from, from + span, max_ticks);
      SCOPED_TRACE(testing::Message() << span << " ms, " << max_ticks << " ticks");
      ASSERT_FALSE(ticks.ticks.empty());
      EXPECT_LE(ticks.ticks.size(), static_cast<std::size_t>(max_ticks));
      EXPECT_GE(ticks.ticks.front(), from);
      EXPECT_LE(ticks.ticks.back(), from + span);
      EXPECT_EQ(QSet<QString>(ticks.labels.begin(), ticks.labels.end()).size(), ticks.labels.size());
    }
  }
  // An empty range and a NaN bound both give no ticks instead of a tick at a meaningless time.
  EXPECT_TRUE(time_ticks(kMay1, kMay1, 5).ticks.empty());
  EXPECT_TRUE(time_ticks(NAN, kMay1, 5).ticks.empty());
}

TEST(UtcTimeText, ShowsMillisecondsOnlyWhenThereAreAny) {
  EXPECT_EQ(station::utc_time_text(kMay1 + 13 * kHour + 5 * kSecond), "2024-05-01 13:00:05");
  EXPECT_EQ(station::utc_time_text(kMay1 + 13 * kHour + 5 * kSecond + 250), "2024-05-01 13:00:05.250");
  // A NaN time gives an empty text.
  EXPECT_EQ(station::utc_time_text(NAN), "");
}

}  // namespace
