#pragma once
// The number texts of the three measured fields' labels, from their raw
// 16-bit counts, as the layout table makes them.

#include <cstdint>
#include <string>

namespace telemetry {

std::string voltage_text(std::uint16_t millivolts);     // count / 1000, width 6, 3 decimals
std::string current_text(std::uint16_t milliamperes);   // count, width 4, 1 decimal
std::string temperature_text(std::uint16_t raw_count);  // signed count / 100, width 4, 1 decimal

}  // namespace telemetry
