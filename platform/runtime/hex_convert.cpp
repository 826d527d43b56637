/*
 * Converts hex digit text into 32- or 64-bit integers. read_hex builds the value and counts
 * significant digits, leaving leading zeros out of the count, so "0000000012345678" still fits 32
 * bits. Every failure throws ConvertError with "$" placed before the digits.
 */
#include "platform/runtime/hex_convert.h"

#include <string>

#include "platform/runtime/errors.h"

namespace platform {

int hex_digit_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

namespace {

[[noreturn]] void fail(std::string_view digits) {
  throw ConvertError("$" + std::string(digits));
}

// Reads the digits as an unsigned value of at most `max_significant` digits.
std::uint64_t read_hex(std::string_view digits, int max_significant) {
  if (digits.empty()) fail(digits);
  std::uint64_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int d = hex_digit_value(c);
    if (d < 0) fail(digits);
    // Leading zeros are not counted, so a long run of zeros never overflows the limit.
    if (significant > 0 || d != 0) ++significant;
    if (significant > max_significant) fail(digits);
    value = (value << 4) | static_cast<std::uint64_t>(d);
  }
  return value;
}

std::string_view after_dollar(std::string_view dollar_text) {
  // The text goes into the error exactly as given, with no "$" added.
  if (dollar_text.empty() || dollar_text.front() != '$') throw ConvertError(dollar_text);
  return dollar_text.substr(1);
}

}  // namespace

std::int32_t hex_digits_to_int32(std::string_view digits) {
  // Eight digits fit uint32; "FFFFFFFF" turns into -1 through the unsigned cast.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(read_hex(digits, 8)));
}

std::int64_t hex_digits_to_int64(std::string_view digits) {
  return static_cast<std::int64_t>(read_hex(digits, 16));
}

std::int32_t hex_to_int32(std::string_view dollar_text) {
  return hex_digits_to_int32(after_dollar(dollar_text));
}

std::int64_t hex_to_int64(std::string_view dollar_text) {
  return hex_digits_to_int64(after_dollar(dollar_text));
}

}  // namespace platform
