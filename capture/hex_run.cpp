#include "capture/hex_run.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAPIR_HEX_SSSE3 1
#endif

namespace capture {

namespace {

// Each byte's hex text as four characters, the fourth a filler: text is
// written four characters at a time, each write overlapping the last by one.
struct HexTable {
  std::array<std::array<char, 4>, 256> entry{};
  constexpr HexTable() {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int b = 0; b < 256; ++b) entry[b] = {digits[b >> 4], digits[b & 0x0F], ' ', ' '};
  }
};
constexpr HexTable kHex;

}  // namespace

char* put_hex_portable(char* out, const std::uint8_t* bytes, std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(out, kHex.entry[bytes[i]].data(), 4);
    out += 3;
  }
  return out;
}

namespace {

#ifdef TAPIR_HEX_SSSE3
// The digits of sixteen bytes (or of the first eight) as 32 characters in two
// halves, high digit first: looked up with a byte shuffle each.
struct DigitPairs {
  __m128i low;   // bytes 0 to 7
  __m128i high;  // bytes 8 to 15
};

__attribute__((target("ssse3"))) inline DigitPairs digit_pairs(__m128i bytes) noexcept {
  const __m128i digits =
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  const __m128i high_digits = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibble));
  const __m128i low_digits = _mm_shuffle_epi8(digits, _mm_and_si128(bytes, low_nibble));
  return {_mm_unpacklo_epi8(high_digits, low_digits), _mm_unpackhi_epi8(high_digits, low_digits)};
}

// The text of the first eight bytes: its first 16 characters, and the 8
// after them (in the low half). Each shuffle index says where a character
// comes from in the digit pairs; -1 leaves room for a blank.
__attribute__((target("ssse3"))) inline __m128i first_16(__m128i pairs_low) noexcept {
  const __m128i from = _mm_setr_epi8(0, 1, -1, 2, 3, -1, 4, 5, -1, 6, 7, -1, 8, 9, -1, 10);
  const __m128i blanks = _mm_setr_epi8(0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0);
  return _mm_or_si128(_mm_shuffle_epi8(pairs_low, from), blanks);
}
__attribute__((target("ssse3"))) inline __m128i next_8(__m128i pairs_low) noexcept {
  const __m128i from = _mm_setr_epi8(11, -1, 12, 13, -1, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i blanks = _mm_setr_epi8(0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0);
  return _mm_or_si128(_mm_shuffle_epi8(pairs_low, from), blanks);
}

// Sixteen bytes become 48 characters: the digit pairs spread out with
// shuffles, the blanks put in.
__attribute__((target("ssse3"))) inline void put_16(char* out, const std::uint8_t* p) noexcept {
  const DigitPairs pairs = digit_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  const __m128i middle_high = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, -1, 2, 3, -1, 4, 5);
  const __m128i last = _mm_setr_epi8(-1, 6, 7, -1, 8, 9, -1, 10, 11, -1, 12, 13, -1, 14, 15, -1);
  const __m128i blanks_last = _mm_setr_epi8(' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ');
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first_16(pairs.low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                   _mm_or_si128(next_8(pairs.low), _mm_shuffle_epi8(pairs.high, middle_high)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_or_si128(_mm_shuffle_epi8(pairs.high, last), blanks_last));
}

// Eight bytes become 24 characters.
__attribute__((target("ssse3"))) inline void put_8(char* out, const std::uint8_t* p) noexcept {
  const DigitPairs pairs = digit_pairs(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first_16(pairs.low));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), next_8(pairs.low));
}

// A run ends with one more group that overlaps the one before it: no
// byte-by-byte tail from eight bytes on, nothing written past the text.
__attribute__((target("ssse3"))) char* put_hex_ssse3(char* out, const std::uint8_t* bytes,
                                                     std::size_t count) noexcept {
  if (count >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) put_16(out + 3 * i, bytes + i);
    if (i < count) put_16(out + 3 * (count - 16), bytes + count - 16);
  } else if (count >= 8) {
    put_8(out, bytes);
    put_8(out + 3 * (count - 8), bytes + count - 8);
  } else {
    return put_hex_portable(out, bytes, count);
  }
  return out + 3 * count;
}

bool has_ssse3() noexcept {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

char* put_hex(char* out, const std::uint8_t* bytes, std::size_t count) noexcept {
#ifdef TAPIR_HEX_SSSE3
  if (has_ssse3()) return put_hex_ssse3(out, bytes, count);
#endif
  return put_hex_portable(out, bytes, count);
}

}  // namespace capture
