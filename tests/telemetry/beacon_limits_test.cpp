/*
 * Checks the default limit table against the beacon fields and the levels it yields. Each default
 * must name a field that takes limits, with red limits lying outside amber ones. `level_of` and
 * `crossed_limit` must then classify sample battery voltages and temperatures as the listed cases
 * expect.
 */
#include "telemetry/beacon_limits.h"

#include <gtest/gtest.h>

namespace {

using telemetry::LimitLevel;

TEST(BeaconLimits, EveryDefaultNamesANumericFieldInOrder) {
  for (const telemetry::DefaultLimit& row : telemetry::kDefaultLimits) {
    const std::size_t index = telemetry::field_index(row.key);
    ASSERT_LT(index, telemetry::kBeaconFieldCount) << row.key;
    EXPECT_TRUE(telemetry::takes_limits(telemetry::kBeaconFields[index])) << row.key;
    // Red outside amber: a crossed red limit is never inside the amber band.
    const auto& l = row.limits;
    // The ordering is checked only when both limits on a side are set.
    if (l.red_low && l.amber_low) {
      EXPECT_LE(*l.red_low, *l.amber_low) << row.key;
    }
    if (l.red_high && l.amber_high) {
      EXPECT_GE(*l.red_high, *l.amber_high) << row.key;
    }
  }
}

TEST(BeaconLimits, ALithiumCellAndTheTemperatureRange) {
  const telemetry::BeaconLimits limits = telemetry::default_limits();
  const auto& voltage = limits[telemetry::beacon_field_index("battery_voltage_v")];
  const auto& temperature = limits[telemetry::beacon_field_index("temperature_c")];
  struct Case {
    const telemetry::FieldLimits& limits;
    double value;
    LimitLevel level;
  };
  // Cases sit on both sides of each edge. For example, 3.29 is red and 3.3 is amber, so the low
  // red edge falls between them.
  for (const Case& c : {Case{voltage, 3.29, LimitLevel::red}, Case{voltage, 3.3, LimitLevel::amber},
                        Case{voltage, 3.49, LimitLevel::amber}, Case{voltage, 3.7, LimitLevel::green},
                        Case{voltage, 4.2, LimitLevel::green}, Case{voltage, 4.21, LimitLevel::amber},
                        Case{voltage, 4.26, LimitLevel::red}, Case{temperature, -31, LimitLevel::red},
                        Case{temperature, -25, LimitLevel::amber}, Case{temperature, 25, LimitLevel::green},
                        Case{temperature, 65, LimitLevel::amber}, Case{temperature, 71, LimitLevel::red}}) {
    EXPECT_EQ(telemetry::level_of(c.limits, c.value), c.level) << c.value;
  }
  // A field without default limits yields `none` whatever its value.
  EXPECT_EQ(telemetry::level_of(limits[telemetry::beacon_field_index("boot_counter")], 1e9), LimitLevel::none);
  // 3.2 lies below the low edge; the crossing is reported as below, at 3.3.
  const auto crossed = telemetry::crossed_limit(voltage, 3.2);
  ASSERT_TRUE(crossed);
  EXPECT_TRUE(crossed->below);
  EXPECT_EQ(crossed->limit, 3.3);
}

}  // namespace
