/*
 * Builds the default limit table and tells which of a field's limits a value crosses.
 * default_limits places each kDefaultLimits row at the index of its key and leaves every other
 * field with no limits. crossed_limit tests red before amber and low before high, and the first
 * test that holds decides. level_of wraps that result as none, green, amber or red.
 */
#include "telemetry/beacon_limits.h"

namespace telemetry {

BeaconLimits default_limits() {
  BeaconLimits limits{};
  for (const DefaultLimit& row : kDefaultLimits) {
    const std::size_t index = field_index(row.key);
    // A row whose index is not below kBeaconFieldCount is skipped, and it leaves nothing set.
    if (index < kBeaconFieldCount) limits[index] = row.limits;
  }
  return limits;
}

bool takes_limits(const BeaconField& field) noexcept {
  return field.formatter == Formatter::none &&
         (field.encoding == Encoding::unsigned_le || field.encoding == Encoding::signed_le);
}

std::optional<CrossedLimit> crossed_limit(const FieldLimits& limits, double value) noexcept {
  // Example: a battery voltage of 3.4 is not under 3.3 and not over 4.25, but it is under 3.5, so
  // the result is amber, below, 3.5. A NaN value fails every comparison and gives nullopt.
  if (limits.red_low && value < *limits.red_low) return CrossedLimit{LimitLevel::red, true, *limits.red_low};
  if (limits.red_high && value > *limits.red_high) return CrossedLimit{LimitLevel::red, false, *limits.red_high};
  if (limits.amber_low && value < *limits.amber_low) return CrossedLimit{LimitLevel::amber, true, *limits.amber_low};
  if (limits.amber_high && value > *limits.amber_high) return CrossedLimit{LimitLevel::amber, false, *limits.amber_high};
  return std::nullopt;
}

LimitLevel level_of(const FieldLimits& limits, double value) noexcept {
  // Having no limits at all gives none rather than green, so fields without limits stay distinct
  // from values inside their limits.
  if (!limits.any()) return LimitLevel::none;
  const auto crossed = crossed_limit(limits, value);
  return crossed ? crossed->level : LimitLevel::green;
}

}  // namespace telemetry
