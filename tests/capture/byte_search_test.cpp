#include "capture/byte_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs of every length up to a few groups of sixteen, with either value at
// every place (or neither), against a plain search.
TEST(FindEither, BothSearchesFindTheFirstOfTwoValues) {
  constexpr std::uint8_t kA = 0xC0;
  constexpr std::uint8_t kB = 0xDB;
  for (std::size_t length = 0; length <= 70; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {  // at == length: neither value
      for (const std::uint8_t value : {kA, kB}) {
        std::vector<std::uint8_t> bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + length);
        for (auto& b : bytes) b = (b == kA || b == kB) ? 0x41 : b;
        if (at < length) bytes[at] = value;
        if (at + 1 < length) bytes[at + 1] = value == kA ? kB : kA;  // the later one is not the first
        const std::uint8_t* const begin = bytes.data();
        for (const auto search : {capture::find_either, capture::find_either_portable}) {
          ASSERT_EQ(search(begin, begin + length, kA, kB) - begin, static_cast<std::ptrdiff_t>(at))
              << length << " " << at;
          ASSERT_EQ(search(begin, begin + length, kB, kA) - begin, static_cast<std::ptrdiff_t>(at))
              << length << " " << at;
        }
      }
    }
  }
}

}  // namespace
