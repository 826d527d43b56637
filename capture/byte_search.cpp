#include "capture/byte_search.h"

#include <cstring>

namespace capture {

// Eight bytes at a time while neither value is among them, then byte by byte.
const std::uint8_t* find_either_portable(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t a,
                                         std::uint8_t b) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const auto has_zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const std::uint64_t as = kOnes * a;
  const std::uint64_t bs = kOnes * b;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (has_zero_byte(word ^ as) | has_zero_byte(word ^ bs)) break;
    p += 8;
  }
  while (p != end && *p != a && *p != b) ++p;
  return p;
}

}  // namespace capture
