/*
 * Places the plot's ticks. nice_value_scale rounds a value range outward to a step of 1, 2, 2.5 or
 * 5 times a power of ten. time_ticks takes the smallest step in a table of round times that keeps
 * the tick count within the limit, then picks a label format from that step's precision and a date
 * note for what the labels leave out. All times are UTC milliseconds since 1970, converted through
 * one helper.
 */
#include "station/plot/axis_ticks.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace station {

ValueScale nice_value_scale(double low, double high, int target_ticks) {
  // Non-finite bounds fall back to the range 0 to 1.
  if (!std::isfinite(low) || !std::isfinite(high)) low = 0, high = 1;
  if (low > high) std::swap(low, high);
  // A zero or negligibly narrow range is widened by 5% of its value on each side, or by 0.5 around
  // zero, so the step is positive and its log10 defined: 20 to 20 becomes 19 to 21.
  if (high - low < std::max(std::abs(low), std::abs(high)) * 1e-12 || high == low) {
    const double half = low != 0 ? std::abs(low) * 0.05 : 0.5;
    low -= half;
    high += half;
  }
  // Example: 0 to 7 with 5 ticks gives raw 1.75 and power 1; the first factor reaching 1.75 is 2,
  // so step 2, scale 0 to 8, 5 ticks and 0 decimals.
  const double raw = (high - low) / std::max(target_ticks - 1, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = 10 * power;
  bool quarter = false;
  for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
    // The tolerance lets a raw step equal to a factor times the power, give or take rounding,
    // choose that factor; when none reaches it, the step stays 10 times the power.
    if (factor * power >= raw * (1 - 1e-9)) {
      step = factor * power;
      quarter = factor == 2.5;
      break;
    }
  }
  ValueScale scale;
  scale.step = step;
  // The 1e-9 nudges keep a bound already on a multiple of the step from being pushed a step
  // further by rounding.
  scale.low = std::floor(low / step + 1e-9) * step;
  scale.high = std::ceil(high / step - 1e-9) * step;
  if (scale.high <= scale.low) scale.high = scale.low + step;
  scale.ticks = static_cast<int>(std::lround((scale.high - scale.low) / step)) + 1;
  // Decimals follow the step's power of ten, plus one for 2.5 steps: step 0.25 gives 1 + 1 = 2
  // decimals, and step 50 gives 0 after clamping.
  scale.decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)) + (quarter ? 1 : 0), 0, 9);
  return scale;
}

namespace {

constexpr double kSecond = 1000;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 60 * kMinute;
constexpr double kDay = 24 * kHour;
// QDateTime reaches far further; this keeps every conversion exact and in range.
constexpr double kLatestMs = 1e15;

// What a label must show for its step to be read.
enum class Precision { millisecond, second, minute, day };

struct TimeStep {
  double ms;
  Precision precision;
};

// Ascending, so the first entry that fits is the smallest usable step; each entry's precision
// chooses the label format.
constexpr TimeStep kSteps[] = {
    {1, Precision::millisecond},        {2, Precision::millisecond},
    {5, Precision::millisecond},        {10, Precision::millisecond},
    {20, Precision::millisecond},       {50, Precision::millisecond},
    {100, Precision::millisecond},      {200, Precision::millisecond},
    {500, Precision::millisecond},      {kSecond, Precision::second},
    {2 * kSecond, Precision::second},   {5 * kSecond, Precision::second},
    {10 * kSecond, Precision::second},  {15 * kSecond, Precision::second},
    {30 * kSecond, Precision::second},  {kMinute, Precision::minute},
    {2 * kMinute, Precision::minute},   {5 * kMinute, Precision::minute},
    {10 * kMinute, Precision::minute},  {15 * kMinute, Precision::minute},
    {30 * kMinute, Precision::minute},  {kHour, Precision::minute},
    {2 * kHour, Precision::minute},     {3 * kHour, Precision::minute},
    {6 * kHour, Precision::minute},     {12 * kHour, Precision::minute},
    {kDay, Precision::day},             {2 * kDay, Precision::day},
    {7 * kDay, Precision::day},         {14 * kDay, Precision::day},
    {28 * kDay, Precision::day},        {56 * kDay, Precision::day},
    {91 * kDay, Precision::day},        {182 * kDay, Precision::day},
    {365 * kDay, Precision::day},       {730 * kDay, Precision::day},
    {1826 * kDay, Precision::day},      {3652 * kDay, Precision::day},
    {7305 * kDay, Precision::day},      {18262 * kDay, Precision::day},
    {36525 * kDay, Precision::day},
};

QDateTime utc(double ms) {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), QTimeZone::utc());
}

// How many multiples of `step` lie within [from, to]: 1 500 to 4 200 ms with step 1000 gives 4 - 2
// + 1 = 3.
double tick_count(double from, double to, double step) {
  return std::floor(to / step) - std::ceil(from / step) + 1;
}

QString date_text(double ms) { return utc(ms).toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TimeTicks time_ticks(double from_ms, double to_ms, int max_ticks) {
  TimeTicks out;
  if (!std::isfinite(from_ms) || !std::isfinite(to_ms) || !(to_ms > from_ms) ||
      std::max(std::abs(from_ms), std::abs(to_ms)) > kLatestMs) {
    return out;
  }
  // A limit below 2 is raised to 2.
  max_ticks = std::max(max_ticks, 2);
  TimeStep step = kSteps[std::size(kSteps) - 1];
  for (const TimeStep& candidate : kSteps) {
    if (tick_count(from_ms, to_ms, candidate.ms) <= max_ticks) {
      step = candidate;
      break;
    }
  }
  while (tick_count(from_ms, to_ms, step.ms) > max_ticks) step.ms *= 2;
  out.step_ms = step.ms;
  // Ticks start at the first multiple of the step at or after from_ms.
  for (double t = std::ceil(from_ms / step.ms) * step.ms; t <= to_ms; t += step.ms) out.ticks.push_back(t);

  // A time of day repeats after 24 hours; then each label says its day too.
  const bool spans_days = to_ms - from_ms >= kDay;
  QString format;
  switch (step.precision) {
    case Precision::millisecond: format = QStringLiteral("HH:mm:ss.zzz"); break;
    case Precision::second: format = QStringLiteral("HH:mm:ss"); break;
    case Precision::minute: format = QStringLiteral("HH:mm"); break;
    case Precision::day: format = QStringLiteral("yyyy-MM-dd"); break;
  }
  // Hourly ticks over two days read, for example, "05-01 13:00".
  if (step.precision != Precision::day && spans_days) format.prepend(QStringLiteral("MM-dd "));
  for (const double t : out.ticks) out.labels.push_back(utc(t).toString(format));

  // Day labels already hold the whole date, so the note stays empty.
  if (step.precision == Precision::day) return out;
  if (spans_days) {
    const int first_year = utc(from_ms).date().year();
    const int last_year = utc(to_ms).date().year();
    // Labels then carry month and day, so the note gives only the year, or the first and last
    // years.
    out.date_note = first_year == last_year ? QString::number(first_year)
                                            : QStringLiteral("%1 – %2").arg(first_year).arg(last_year);
  } else {
    const QString first = date_text(from_ms), last = date_text(to_ms);
    // A range within one day gets that date alone, otherwise its first and last dates.
    out.date_note = first == last ? first : QStringLiteral("%1 – %2").arg(first, last);
  }
  return out;
}

QString utc_time_text(double ms) {
  if (!std::isfinite(ms) || std::abs(ms) > kLatestMs) return QString();
  const QDateTime time = utc(ms);
  // Milliseconds are shown only when they are not zero: 1500 ms gives "1970-01-01 00:00:01.500".
  return time.toString(time.time().msec() == 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                               : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace station
