#include "capture/hex_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace {

using capture::hexa;
using capture::indicativo;
using capture::texto;

TEST(Hexa, TwoUpperCaseDigits) {
  const struct {
    std::uint8_t byte;
    const char* digits;
  } cases[] = {{0x00, "00"}, {0x0A, "0A"}, {0xC0, "C0"}, {0xDB, "DB"}, {0xFF, "FF"}};
  for (const auto& c : cases) EXPECT_EQ(hexa(c.byte), c.digits);
}

TEST(Texto, ReadsBytesAsCharacters) {
  EXPECT_EQ(texto("41 42 43 ", 3), "ABC");
  EXPECT_EQ(texto("41 42 43 ", 2), "AB");
  EXPECT_EQ(texto("41 42 43 ", 0), "");
  EXPECT_EQ(texto("not hex at all", -1), "");
  EXPECT_EQ(texto("4a ", 1), "J");
  EXPECT_EQ(texto("00 ", 1), std::string(1, '\0'));
  EXPECT_EQ(texto("4", 1), "\x04");  // a pair cut to one digit
}

TEST(Texto, PassesEveryByteValueThrough) {
  for (int b = 0; b < 256; ++b) {
    const std::string line = hexa(static_cast<std::uint8_t>(b)) + " ";
    EXPECT_EQ(texto(line, 1), std::string(1, static_cast<char>(b)));
  }
}

TEST(Indicativo, HalvesAddressBytes) {
  EXPECT_EQ(indicativo("82 84 86 ", 3), "ABC");
  EXPECT_EQ(indicativo("83 ", 1), "A");
  EXPECT_EQ(indicativo("40 ", 1), " ");
}

TEST(Texto, ByteMissingOrNotHexIsAConversionError) {
  const struct {
    const char* line;
    int count;
    bool shifted;
    const char* message;
  } cases[] = {
      {"41 42 ", 3, false, "'$' is not a valid integer value"},
      {"82 84 ", 3, true, "'$' is not a valid integer value"},
      {"4G ", 1, false, "'$4G' is not a valid integer value"},
      {" 41 ", 1, false, "'$ 4' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    try {
      c.shifted ? indicativo(c.line, c.count) : texto(c.line, c.count);
      ADD_FAILURE() << c.line;
    } catch (const platform::ConvertError& error) {
      EXPECT_STREQ(error.what(), c.message) << c.line;
    }
  }
}

// Reading a line back into bytes: the reader's hex text converts whole; any
// other text stops at its first odd pair and says so.
TEST(ReadLineBytes, ReadsTheReadersTextAndStopsAtAnythingElse) {
  const struct {
    std::string_view line;
    std::size_t room;
    std::vector<std::uint8_t> bytes;
    bool clean;
  } cases[] = {
      {"00 7F C0 DB FF ", 8, {0x00, 0x7F, 0xC0, 0xDB, 0xFF}, true},
      {"41 42", 8, {0x41, 0x42}, true},            // the last blank missing
      {"41 42 43 ", 2, {0x41, 0x42}, true},        // as many as the room holds
      {"41 42 zz ", 2, {0x41, 0x42}, true},        // what lies past the room is not examined
      {"41x42y43z", 8, {0x41, 0x42, 0x43}, true},  // blanks are never examined
      {"", 8, {}, true},
      {"41 4a 43 ", 8, {0x41}, false},  // lower-case digits are not the reader's
      {"41 G2 ", 8, {0x41}, false},
      {"41 4", 8, {0x41}, false},       // a pair cut to one digit
      {"41 4", 1, {0x41}, true},
      {" 41 ", 8, {}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> room(c.room, 0xEE);
    const capture::LineBytes read = capture::read_line_bytes(c.line, room);
    EXPECT_EQ(std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end()), c.bytes) << c.line;
    EXPECT_EQ(read.clean, c.clean) << c.line;
  }
}

TEST(ReadLineBytes, GivesBackEveryByteThatHexaWrites) {
  std::string line;
  for (int b = 0; b < 256; ++b) line += hexa(static_cast<std::uint8_t>(b)) + " ";
  std::vector<std::uint8_t> room(256);
  const capture::LineBytes read = capture::read_line_bytes(line, room);
  ASSERT_TRUE(read.clean);
  ASSERT_EQ(read.bytes.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(read.bytes[b], b);
}

}  // namespace
