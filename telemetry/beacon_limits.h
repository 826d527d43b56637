#pragma once
// Red, amber and green limits of the beacon's numeric fields: a companion of
// the layout table, keyed by its `key`. A value outside the amber limits is
// amber, outside the red ones red, inside them all green.
//
//   telemetry::BeaconLimits limits = telemetry::default_limits();
//   limits[beacon_field_index("battery_voltage_v")].red_low = 3.2;
//   if (telemetry::level_of(limits[i], 4.3) == telemetry::LimitLevel::red) warn();

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "telemetry/beacon_layout.h"

namespace telemetry {

enum class LimitLevel { none, green, amber, red };  // none: the field has no limits

// In the field's unit of measure (volts, milliamperes, degrees Celsius).
struct FieldLimits {
  std::optional<double> red_low;
  std::optional<double> amber_low;
  std::optional<double> amber_high;
  std::optional<double> red_high;

  bool any() const noexcept { return red_low || amber_low || amber_high || red_high; }
  bool operator==(const FieldLimits&) const = default;
};

struct DefaultLimit {
  std::string_view key;
  FieldLimits limits;
};

// A 1S lithium cell, the satellite's power budget and a cubesat's
// temperature range. Other fields have none until the user sets them.
inline const DefaultLimit kDefaultLimits[] = {
    {"battery_voltage_v", {.red_low = 3.3, .amber_low = 3.5, .amber_high = 4.2, .red_high = 4.25}},
    {"battery_current_ma", {.red_low = std::nullopt, .amber_low = std::nullopt, .amber_high = 1000, .red_high = 1500}},
    {"temperature_c", {.red_low = -30, .amber_low = -20, .amber_high = 60, .red_high = 70}},
};

// One entry per row of kBeaconFields.
using BeaconLimits = std::array<FieldLimits, kBeaconFieldCount>;

BeaconLimits default_limits();

// Whether limits make sense for a field: a plain number with a unit or a count.
bool takes_limits(const BeaconField& field) noexcept;

LimitLevel level_of(const FieldLimits& limits, double value) noexcept;

// Which limit a value crosses: the red one before the amber one; none inside.
struct CrossedLimit {
  LimitLevel level = LimitLevel::none;
  bool below = false;  // under a low limit, else over a high one
  double limit = 0;
};
std::optional<CrossedLimit> crossed_limit(const FieldLimits& limits, double value) noexcept;

}  // namespace telemetry
