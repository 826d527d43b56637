#pragma once
// Where the ticks of the plot's axes go and what they read.

#include <QString>
#include <QStringList>
#include <vector>

namespace station {

// A value axis over round numbers: from `low` to `high` in steps of `step`,
// labelled with `decimals` digits after the point.
struct ValueScale {
  double low = 0;
  double high = 1;
  double step = 1;
  int ticks = 2;
  int decimals = 0;
};

// The smallest round scale that holds [low, high] with about `target_ticks`
// ticks (steps of 1, 2, 2.5 or 5 times a power of ten). An empty range is
// widened around its value.
ValueScale nice_value_scale(double low, double high, int target_ticks);

// Ticks of a time axis in UTC, on round times (whole seconds, minutes, hours,
// days...), with labels that say no more than the step needs and are never
// the same twice.
struct TimeTicks {
  double step_ms = 0;
  std::vector<double> ticks;  // milliseconds since 1970, ascending, inside the range
  QStringList labels;         // one per tick
  // The date (or dates) that labels showing only a time of day belong to,
  // e.g. "2024-05-01" or "2024-05-01 – 2024-05-02"; the year when the labels
  // show month and day; empty when the labels show whole dates.
  QString date_note;
};

// At most `max_ticks` ticks (at least 2) between `from_ms` and `to_ms`.
TimeTicks time_ticks(double from_ms, double to_ms, int max_ticks);

// A UTC time as "yyyy-MM-dd HH:mm:ss", with ".zzz" when the milliseconds are not 0.
QString utc_time_text(double ms);

}  // namespace station
