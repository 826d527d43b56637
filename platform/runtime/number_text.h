#pragma once
// Number texts of the decoder's labels: plain integers and fixed-point
// values right-aligned in a field.

#include <cstdint>
#include <string>

namespace platform {

// Decimal digits, "-" before a negative value, nothing else.
std::string integer_text(std::int64_t value);

// The exact decimal number units x 10^exponent, in integer arithmetic, with
// `decimals` digits after a "." (none and no point for 0), rounded halves away
// from zero when it has more, and blanks on the left up to `width`
// characters (a longer text is never cut). A negative count keeps its "-" even
// when every digit shown is 0: (-4, -2, 1 decimal) is "-0.0", (-4, -2, 2) "-0.04".
// For the counts of fixed-point fields it gives what fixed_point_text gives for
// the extended-precision product count x 10^exponent.
void append_decimal_text(std::string& out, std::int64_t units, int exponent, int decimals, int width = 0);

// The same written from `out` on; returns the end. It writes at most
// max(width, kDecimalTextRoom) characters.
inline constexpr int kDecimalTextRoom = 44;
char* write_decimal_text(char* out, std::int64_t units, int exponent, int decimals, int width = 0);

// `value` with `decimals` digits after a "." and blanks on the left up to
// `width` characters; a longer text is never cut. The magnitude is first
// rounded to 18 significant digits (17 decimals below 1), which turns the
// extended-precision product of a count and a scale such as 0.001L back into
// the exact decimal quotient, and then to `decimals` digits, halves up.
// A negative value keeps its "-" even when every digit shown is 0
// (-0.04 at one decimal is "-0.0"); a negative zero is shown as zero.
// NaN and infinities give "NAN", "INF" and "-INF".
std::string fixed_point_text(long double value, int width, int decimals);

}  // namespace platform
