#include "platform/runtime/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <clocale>
#include <limits>
#include <string>

#include "test_locale.h"

namespace {

using platform::fixed_point_text;
using platform::integer_text;

TEST(IntegerText, DigitsAndMinusSignOnly) {
  EXPECT_EQ(integer_text(0), "0");
  EXPECT_EQ(integer_text(65535), "65535");
  EXPECT_EQ(integer_text(-42), "-42");
  EXPECT_EQ(integer_text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

struct FixedCase {
  long double value;
  int width;
  int decimals;
  const char* text;
};

TEST(FixedPointText, RoundsHalfUpAlignsRightAndNeverCuts) {
  const FixedCase cases[] = {
      {2345 * 0.01L, 4, 1, "23.5"},
      {0.25L, 4, 1, " 0.3"},        // a half goes up
      {-0.04L, 4, 1, "-0.0"},       // the sign stays when every digit is 0
      {-525 * 0.01L, 4, 1, "-5.3"}, // away from zero for negatives
      {-0.05L, 4, 1, "-0.1"},
      {0.0L, 4, 1, " 0.0"},
      {-0.0L, 4, 1, " 0.0"},
      {3712 * 0.001L, 6, 3, " 3.712"},
      {12000 * 0.001L, 6, 3, "12.000"},
      {65535.0L, 4, 1, "65535.0"},  // longer than its width: not cut
      {9.96L, 4, 1, "10.0"},        // the carry adds a digit
      {999.95L, 0, 1, "1000.0"},
      {1.5L, 1, 0, "2"},
      {-2.5L, 0, 0, "-3"},
      {0.001L, 8, 5, " 0.00100"},
      {1e20L, 0, 2, "100000000000000000000.00"},
      // 18 significant digits first: the 19th digit is dropped before the
      // decimals are rounded.
      {0.124999999999999994L, 4, 2, "0.12"},
      {0.124999999999999996L, 4, 2, "0.13"},
      {std::numeric_limits<long double>::quiet_NaN(), 4, 1, " NAN"},
      {-std::numeric_limits<long double>::infinity(), 0, 1, "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed_point_text(c.value, c.width, c.decimals), c.text)
        << static_cast<double>(c.value) << " at (" << c.width << ", " << c.decimals << ")";
  }
}

TEST(FixedPointText, KeepsItsPointUnderACommaLocale) {
  if (!platform_test::select_locale(LC_ALL, "de_DE", "UTF-8")) {
    std::setlocale(LC_ALL, "C");
    GTEST_SKIP() << "no de_DE locale and none could be built";
  }
  EXPECT_EQ(fixed_point_text(3712 * 0.001L, 6, 3), " 3.712");
  EXPECT_EQ(fixed_point_text(-525 * 0.01L, 4, 1), "-5.3");
  EXPECT_EQ(fixed_point_text(65535.0L, 4, 1), "65535.0");
  EXPECT_EQ(integer_text(-1234567), "-1234567");
  std::setlocale(LC_ALL, "C");
}

struct DecimalCase {
  std::int64_t units;
  int exponent;
  int decimals;
  int width;
  const char* text;
};

TEST(DecimalText, ExactQuotientsRoundedHalfAwayFromZero) {
  const DecimalCase cases[] = {
      {3712, -3, 3, 6, " 3.712"},
      {12000, -3, 3, 6, "12.000"},
      {5, 0, 1, 4, " 5.0"},
      {65535, 0, 1, 4, "65535.0"},  // longer than its width: not cut
      {2345, -2, 1, 4, "23.5"},     // a half goes away from zero
      {-525, -2, 1, 4, "-5.3"},
      {-4, -2, 1, 4, "-0.0"},       // the sign stays when every digit is 0
      {-5, -2, 1, 0, "-0.1"},
      {0, -2, 1, 4, " 0.0"},
      {-32768, -2, 1, 0, "-327.7"},
      {996, -2, 1, 0, "10.0"},      // the carry adds a digit
      {5, -3, 3, 0, "0.005"},
      {-4, -2, 2, 0, "-0.04"},
      {0, -2, 2, 0, "0.00"},
      {17, 0, 0, 0, "17"},
      {-17, 0, 0, 5, "  -17"},
      {25, 1, 0, 0, "250"},         // a positive exponent
      {25, 1, 2, 0, "250.00"},
      {15, -1, 0, 0, "2"},
      {-25, -1, 0, 0, "-3"},
      {4294967295, -9, 9, 0, "4.294967295"},
      {4294967295, -30, 2, 0, "0.00"},  // far below the last decimal
      {std::numeric_limits<std::int64_t>::min(), 0, 0, 0, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    std::string text = "<";
    platform::append_decimal_text(text, c.units, c.exponent, c.decimals, c.width);
    EXPECT_EQ(text, std::string("<") + c.text)
        << c.units << "e" << c.exponent << " at (" << c.width << ", " << c.decimals << ")";
  }
}

// For every count of a 16-bit field, signed or not, and the scales and
// decimals the labels use, the integer text is the extended-precision one.
TEST(DecimalText, AgreesWithTheFixedPointTextOfTheScaledCount) {
  const struct {
    int exponent;
    long double scale;
    int decimals;
    int width;
  } scales[] = {{-3, 0.001L, 3, 6}, {-2, 0.01L, 1, 4}, {-2, 0.01L, 2, 0}, {0, 1.0L, 1, 4}, {-1, 0.1L, 0, 3}};
  for (const auto& s : scales) {
    for (std::int64_t count = -32768; count <= 65535; ++count) {
      std::string text;
      platform::append_decimal_text(text, count, s.exponent, s.decimals, s.width);
      ASSERT_EQ(text, fixed_point_text(static_cast<long double>(count) * s.scale, s.width, s.decimals))
          << count << "e" << s.exponent;
    }
  }
}

}  // namespace
