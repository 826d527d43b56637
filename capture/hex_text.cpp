/*
 * Converts between bytes and hex-text lines: read_line_bytes parses a line into caller storage
 * through a compile-time digit table, hexa formats one byte, and texto and indicativo share one
 * template that turns each byte's value into a character, indicativo shifting right by one.
 */
#include "capture/hex_text.h"

#include "platform/runtime/hex_convert.h"

namespace capture {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The value of each upper-case hex digit; kNotDigit for every other character.
constexpr std::uint8_t kNotDigit = 0xFF;
struct DigitValues {
  std::uint8_t value[256];
  // Lower-case digits stay kNotDigit, so read_line_bytes refuses them.
  constexpr DigitValues() : value{} {
    for (auto& v : value) v = kNotDigit;
    for (int d = 0; d < 16; ++d) value[static_cast<unsigned char>(kDigits[d])] = static_cast<std::uint8_t>(d);
  }
};
constexpr DigitValues kDigitValues;

template <int Shift>
std::string convert_bytes(std::string_view line, std::int32_t count) {
  std::string text;
  // A zero or negative count gives an empty string without reading the line.
  if (count <= 0) return text;
  text.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 1; k <= count; ++k) {
    const auto value = platform::hex_digits_to_int32(byte_digits(line, static_cast<std::size_t>(k)));
    text.push_back(static_cast<char>(static_cast<unsigned char>(value >> Shift)));
  }
  return text;
}

}  // namespace

LineBytes read_line_bytes(std::string_view line, std::span<std::uint8_t> room) noexcept {
  // Example: "AB CD" (5 characters) gives 2 bytes, while "AB C" (4 characters) gives 1 and leaves
  // the lone C for the cut-pair check.
  const std::size_t in_line = (line.size() + 1) / 3;  // a last pair without its blank counts
  const std::size_t count = in_line < room.size() ? in_line : room.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t high = kDigitValues.value[static_cast<unsigned char>(line[3 * k])];
    const std::uint8_t low = kDigitValues.value[static_cast<unsigned char>(line[3 * k + 1])];
    // A bad pair ends the span at the bytes already decoded.
    if (high == kNotDigit || low == kNotDigit) return {room.first(k), false};
    room[k] = static_cast<std::uint8_t>(high << 4 | low);
  }
  // A last pair cut to one digit (a line of 3k+1 characters) is no byte.
  const bool cut_pair = line.size() % 3 == 1 && room.size() > in_line;
  // The cut pair only matters when the room could have held that byte.
  return {room.first(count), !cut_pair};
}

std::string hexa(std::uint8_t byte) { return {kDigits[byte >> 4], kDigits[byte & 0x0F]}; }

std::string texto(std::string_view line, std::int32_t count) { return convert_bytes<0>(line, count); }

std::string indicativo(std::string_view line, std::int32_t count) {
  return convert_bytes<1>(line, count);
}

}  // namespace capture
