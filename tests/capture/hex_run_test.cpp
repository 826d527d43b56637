#include "capture/hex_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/hex_text.h"

namespace {

// Runs of every length up to a few vectors, at every alignment, against hexa
// byte by byte: the text is exact and at most one character is written past
// it. Every writer this processor runs, the portable one included.
TEST(PutHex, EveryWriterGivesTheTextOfEveryRun) {
  ASSERT_GE(capture::hex_writers().size(), 1u);
  EXPECT_EQ(capture::hex_writers().back(), capture::put_hex_portable);
  EXPECT_EQ(capture::hex_writers().front(), capture::best_hex_writer());
  std::vector<std::uint8_t> bytes(140);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t from = 0; from < 3; ++from) {
    for (std::size_t length = 0; from + length <= bytes.size(); ++length) {
      std::string expected;
      for (std::size_t i = from; i < from + length; ++i) expected += capture::hexa(bytes[i]) + " ";
      for (const capture::HexWriter writer : capture::hex_writers()) {
        std::string text(3 * length + 8, '#');
        char* end = writer(text.data(), bytes.data() + from, length);
        ASSERT_EQ(std::string(text.data(), end), expected) << from << " " << length;
        ASSERT_EQ(text.find_first_not_of('#', 3 * length + 1), std::string::npos) << from << " " << length;
      }
    }
  }
}

TEST(PutHex, WritesEveryByteValue) {
  std::vector<std::uint8_t> bytes(256);
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    bytes[b] = static_cast<std::uint8_t>(b);
    expected += capture::hexa(static_cast<std::uint8_t>(b)) + " ";
  }
  for (const capture::HexWriter writer : capture::hex_writers()) {
    std::string text(3 * 256 + 1, '\0');
    char* end = writer(text.data(), bytes.data(), bytes.size());
    EXPECT_EQ(std::string(text.data(), end), expected);
  }
}

}  // namespace
