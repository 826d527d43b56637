#pragma once
// A beacon's fields as typed values, read straight from the bytes of the
// unescaped frame by the layout table: no text is made, nothing is allocated.
//
//   const telemetry::BeaconValues values = telemetry::decode_beacon(frame_bytes);
//   constexpr auto kTemperature = telemetry::beacon_field_index("temperature_c");
//   if (values[kTemperature].present()) plot(telemetry::scaled(kTemperature, values).to_double());

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "telemetry/beacon_layout.h"

namespace telemetry {

// One field as one frame holds it, read as the window reads it.
struct FieldValue {
  // The field's bytes that the frame holds, in frame order, as a view into
  // the frame: all of them; only the lower-numbered ones when the frame ends
  // inside the field; none when it ends before it (the field is absent).
  std::span<const std::uint8_t> bytes;
  // Integers: the little-endian value of those bytes, sign-extended only when
  // the field is whole (a temperature cut to its low byte stays positive, as
  // in the window). Header bytes and codes: the byte. Characters: 0.
  std::int64_t raw = 0;

  bool present() const noexcept { return !bytes.empty(); }
};

// An exact decimal number, units x 10^exponent.
struct Decimal {
  std::int64_t units = 0;
  std::int32_t exponent = 0;
  double to_double() const noexcept;  // for plots; texts use the exact parts
};

// An integer field's value in its unit: raw x factor, 10^exponent.
constexpr Decimal scaled(const BeaconField& field, const FieldValue& value) noexcept {
  return {value.raw * field.scale.factor, field.scale.exponent};
}

// Field `field` of a frame given from its first byte (the AX.25 header's).
FieldValue read_field(const BeaconField& field, std::span<const std::uint8_t> frame) noexcept;

// Every field of the layout table, in its order; views into the frame.
struct BeaconValues {
  std::array<FieldValue, kBeaconFieldCount> fields{};

  const FieldValue& operator[](std::size_t index) const noexcept { return fields[index]; }
};

BeaconValues decode_beacon(std::span<const std::uint8_t> frame) noexcept;

inline Decimal scaled(std::size_t index, const BeaconValues& values) noexcept {
  return scaled(kBeaconFields[index], values[index]);
}

// The bytes of a frame that the layout reads, from its hex-text line (the
// frame lists keep lines). Decoded values view into it: keep it in place.
struct BeaconBytes {
  std::array<std::uint8_t, kBeaconLength> room;
  std::size_t size = 0;
  // False for a line that is not the hex text the capture reader writes;
  // the bytes are then those before its first odd pair.
  bool clean = true;

  std::span<const std::uint8_t> bytes() const noexcept { return {room.data(), size}; }
};

BeaconBytes beacon_bytes(std::string_view hex_line) noexcept;

}  // namespace telemetry
