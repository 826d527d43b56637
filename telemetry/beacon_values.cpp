/*
 * Reads the fields of the layout table from a frame's bytes as views and integers, with no text
 * made. read_field does one field; decode_beacon calls it for each row, in table order.
 * beacon_bytes reads a hex-text line into fixed room, and the decoded values then view into that
 * room. Decimal::to_double turns a scaled result into a double for plotting.
 */
#include "telemetry/beacon_values.h"

#include <algorithm>

#include "capture/hex_text.h"

namespace telemetry {

double Decimal::to_double() const noexcept {
  double value = static_cast<double>(units);
  // For a positive exponent the value is multiplied by ten per step. For a negative one it is
  // divided once by 10^-exponent: units -525 with exponent -2 gives -525 / 100 = -5.25.
  for (std::int32_t e = exponent; e > 0; --e) value *= 10;
  double divisor = 1;
  for (std::int32_t e = exponent; e < 0; ++e) divisor *= 10;
  return value / divisor;
}

FieldValue read_field(const BeaconField& field, std::span<const std::uint8_t> frame) noexcept {
  // field.bytes.first is 1-based, so begin is the 0-based offset of the field's first byte.
  const std::size_t begin = field.bytes.first - 1;
  // When the frame ends before the field, the default value has empty bytes, so the field is
  // absent.
  if (frame.size() <= begin) return {};
  const std::size_t count = std::min(field.bytes.size(), frame.size() - begin);
  FieldValue value{frame.subspan(begin, count), 0};
  switch (field.encoding) {
    case Encoding::characters:
      break;
    case Encoding::hex_digits:
      value.raw = value.bytes[0];
      break;
    case Encoding::unsigned_le:
    case Encoding::signed_le: {
      std::uint64_t raw = 0;
      // The loop goes from the highest byte down to build the little-endian value: bytes 34 12
      // give 0x1234.
      for (std::size_t i = count; i-- > 0;) raw = raw << 8 | value.bytes[i];
      const unsigned bits = 8 * static_cast<unsigned>(field.bytes.size());
      // The sign is taken only when every byte is present. Example: FE FF gives 0xFFFE, its top
      // bit is set, and 65534 - 65536 = -2.
      const bool negative = field.encoding == Encoding::signed_le && count == field.bytes.size() &&
                            (raw >> (bits - 1)) != 0;
      value.raw = negative ? static_cast<std::int64_t>(raw) - (std::int64_t{1} << bits) : static_cast<std::int64_t>(raw);
      break;
    }
  }
  return value;
}

BeaconValues decode_beacon(std::span<const std::uint8_t> frame) noexcept {
  BeaconValues values;
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) values.fields[i] = read_field(kBeaconFields[i], frame);
  return values;
}

BeaconBytes beacon_bytes(std::string_view hex_line) noexcept {
  BeaconBytes frame;
  // frame.room limits the bytes read to kBeaconLength.
  const capture::LineBytes read = capture::read_line_bytes(hex_line, frame.room);
  frame.size = read.bytes.size();
  frame.clean = read.clean;
  return frame;
}

}  // namespace telemetry
