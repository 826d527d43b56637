/*
 * Makes the label texts of three measured fields by writing a raw count into an otherwise zero
 * frame and decoding it through the layout table. The text therefore follows that row's encoding,
 * scale, width and decimals.
 */
#include "telemetry/beacon_fields.h"

#include <array>

#include "platform/runtime/number_text.h"
#include "telemetry/beacon_values.h"

namespace telemetry {

namespace {

// The number of the field `key` read from a frame holding `raw_count` in its bytes.
std::string number_text(std::size_t index, std::uint16_t raw_count) {
  const BeaconField& field = kBeaconFields[index];
  std::array<std::uint8_t, kBeaconLength> frame{};
  // The range counts from 1, so its first byte is at first - 1; the count goes in little-endian,
  // filling two bytes, which is the size of all three fields.
  frame[field.bytes.first - 1] = static_cast<std::uint8_t>(raw_count);
  frame[field.bytes.first] = static_cast<std::uint8_t>(raw_count >> 8);
  const Decimal number = scaled(field, read_field(field, frame));
  std::string text;
  platform::append_decimal_text(text, number.units, number.exponent, field.decimals, field.width);
  return text;
}

}  // namespace

std::string voltage_text(std::uint16_t millivolts) {
  return number_text(beacon_field_index("battery_voltage_v"), millivolts);
}

std::string current_text(std::uint16_t milliamperes) {
  return number_text(beacon_field_index("battery_current_ma"), milliamperes);
}

// The field is signed, so a count of 0xFFFF reads as -1, scaled to -0.01.
std::string temperature_text(std::uint16_t raw_count) {
  return number_text(beacon_field_index("temperature_c"), raw_count);
}

}  // namespace telemetry
