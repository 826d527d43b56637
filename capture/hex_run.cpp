#include "capture/hex_run.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define TAPIR_HEX_X86 1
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

#ifdef TAPIR_HEX_X86
// Sixteen bytes become 48 characters in three groups of sixteen. The digits
// are looked up with a byte shuffle and interleaved into digit pairs (bytes 0
// to 7 in the low pairs, 8 to 15 in the high pairs); each group is shuffled
// out of the pairs, N leaving room for the blank that is put in after. The
// first group comes from the low pairs only, the last from the high ones.
constexpr std::int8_t N = -1;
alignas(16) constexpr std::int8_t kFirstFromLow[16] = {0, 1, N, 2, 3, N, 4, 5, N, 6, 7, N, 8, 9, N, 10};
alignas(16) constexpr std::int8_t kMiddleFromLow[16] = {11, N, 12, 13, N, 14, 15, N, N, N, N, N, N, N, N, N};
alignas(16) constexpr std::int8_t kMiddleFromHigh[16] = {N, N, N, N, N, N, N, N, 0, 1, N, 2, 3, N, 4, 5};
alignas(16) constexpr std::int8_t kLastFromHigh[16] = {N, 6, 7, N, 8, 9, N, 10, 11, N, 12, 13, N, 14, 15, N};
alignas(16) constexpr char kFirstBlanks[16] = {0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0};
alignas(16) constexpr char kMiddleBlanks[16] = {0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0};
alignas(16) constexpr char kLastBlanks[16] = {' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' ', 0, 0, ' '};
alignas(16) constexpr char kDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

template <typename T>
__m128i load_16(const T* table) noexcept {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
}

struct DigitPairs {
  __m128i low;
  __m128i high;
};

__attribute__((target("ssse3"))) inline DigitPairs digit_pairs(__m128i bytes) noexcept {
  const __m128i digits = load_16(kDigits);
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  const __m128i high_digits = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibble));
  const __m128i low_digits = _mm_shuffle_epi8(digits, _mm_and_si128(bytes, low_nibble));
  return {_mm_unpacklo_epi8(high_digits, low_digits), _mm_unpackhi_epi8(high_digits, low_digits)};
}

struct Groups {
  __m128i first;
  __m128i middle;
  __m128i last;
};

__attribute__((target("ssse3"))) inline __m128i from(__m128i pairs, const std::int8_t* where) noexcept {
  return _mm_shuffle_epi8(pairs, load_16(where));
}

__attribute__((target("ssse3"))) inline Groups groups_of(const DigitPairs& pairs) noexcept {
  return {_mm_or_si128(from(pairs.low, kFirstFromLow), load_16(kFirstBlanks)),
          _mm_or_si128(_mm_or_si128(from(pairs.low, kMiddleFromLow), from(pairs.high, kMiddleFromHigh)),
                       load_16(kMiddleBlanks)),
          _mm_or_si128(from(pairs.high, kLastFromHigh), load_16(kLastBlanks))};
}

__attribute__((target("ssse3"))) inline void put_16(char* out, const std::uint8_t* p) noexcept {
  const Groups groups = groups_of(digit_pairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), groups.first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), groups.middle);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), groups.last);
}

// Eight bytes become 24 characters: the first group and half the second.
__attribute__((target("ssse3"))) inline void put_8(char* out, const std::uint8_t* p) noexcept {
  const DigitPairs pairs = digit_pairs(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(from(pairs.low, kFirstFromLow), load_16(kFirstBlanks)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16),
                   _mm_or_si128(from(pairs.low, kMiddleFromLow), load_16(kMiddleBlanks)));
}

// Sixteen or eight bytes at a time, the last group overlapping the one before
// it: nothing written past the text from eight bytes on.
__attribute__((target("ssse3"))) char* put_hex_ssse3(char* out, const std::uint8_t* bytes,
                                                     std::size_t count) noexcept {
  if (count >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) put_16(out + 3 * i, bytes + i);
    if (i < count) put_16(out + 3 * (count - 16), bytes + count - 16);
  } else if (count >= 8) {
    put_8(out, bytes);
    if (count > 8) put_8(out + 3 * (count - 8), bytes + count - 8);
  } else {
    return put_hex_portable(out, bytes, count);
  }
  return out + 3 * count;
}

// Thirty-two bytes become 96 characters: the same shuffles on two groups of
// sixteen at once, one in each half of the vector, whose halves are then put
// in order.
__attribute__((target("avx2"))) inline __m256i load_2x16(const void* table) noexcept {
  return _mm256_broadcastsi128_si256(_mm_load_si128(static_cast<const __m128i*>(table)));
}

__attribute__((target("avx2"))) inline __m256i from(__m256i pairs, const std::int8_t* where) noexcept {
  return _mm256_shuffle_epi8(pairs, load_2x16(where));
}

__attribute__((target("avx2"))) inline void put_32(char* out, const std::uint8_t* p) noexcept {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i digits = load_2x16(kDigits);
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i high_digits =
      _mm256_shuffle_epi8(digits, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), low_nibble));
  const __m256i low_digits = _mm256_shuffle_epi8(digits, _mm256_and_si256(bytes, low_nibble));
  const __m256i pairs_low = _mm256_unpacklo_epi8(high_digits, low_digits);
  const __m256i pairs_high = _mm256_unpackhi_epi8(high_digits, low_digits);
  const __m256i first = _mm256_or_si256(from(pairs_low, kFirstFromLow), load_2x16(kFirstBlanks));
  const __m256i middle = _mm256_or_si256(
      _mm256_or_si256(from(pairs_low, kMiddleFromLow), from(pairs_high, kMiddleFromHigh)), load_2x16(kMiddleBlanks));
  const __m256i last = _mm256_or_si256(from(pairs_high, kLastFromHigh), load_2x16(kLastBlanks));
  // The low halves hold the text of bytes 0 to 15, the high halves of 16 to 31.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(first, middle, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), _mm256_permute2x128_si256(last, first, 0x30));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 64), _mm256_permute2x128_si256(middle, last, 0x31));
}

__attribute__((target("avx2"))) char* put_hex_avx2(char* out, const std::uint8_t* bytes,
                                                   std::size_t count) noexcept {
  if (count < 32) return put_hex_ssse3(out, bytes, count);
  std::size_t i = 0;
  for (; i + 32 <= count; i += 32) put_32(out + 3 * i, bytes + i);
  if (i < count) put_32(out + 3 * (count - 32), bytes + count - 32);
  return out + 3 * count;
}
#endif

// Every writer this processor can run, the fastest first.
struct Writers {
  std::array<HexWriter, 3> list{};
  std::size_t count = 0;
  Writers() noexcept {
#ifdef TAPIR_HEX_X86
    if (__builtin_cpu_supports("avx2")) list[count++] = put_hex_avx2;
    if (__builtin_cpu_supports("ssse3")) list[count++] = put_hex_ssse3;
#endif
    list[count++] = put_hex_portable;
  }
};

const Writers& writers() noexcept {
  static const Writers all;
  return all;
}

}  // namespace

std::span<const HexWriter> hex_writers() noexcept { return {writers().list.data(), writers().count}; }

HexWriter best_hex_writer() noexcept { return writers().list[0]; }

char* put_hex(char* out, const std::uint8_t* bytes, std::size_t count) noexcept {
  static const HexWriter writer = best_hex_writer();
  return writer(out, bytes, count);
}

}  // namespace capture
