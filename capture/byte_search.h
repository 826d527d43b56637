#pragma once
// Finding the first of two byte values in a run of capture bytes: the end of
// a frame (FEND) or its first escape (FESC), a time-stamp block or a frame end.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace capture {

// The same as find_either, without vector instructions, as machines without them run it.
const std::uint8_t* find_either_portable(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t a,
                                         std::uint8_t b) noexcept;

// The first byte in [p, end) that is `a` or `b`, or `end` when there is none.
// Sixteen bytes at a time with SSE2 where the processor has it. Inline: the
// reader looks for the end of every frame with it.
inline const std::uint8_t* find_either(const std::uint8_t* p, const std::uint8_t* end, std::uint8_t a,
                                       std::uint8_t b) noexcept {
#if defined(__SSE2__)
  const __m128i as = _mm_set1_epi8(static_cast<char>(a));
  const __m128i bs = _mm_set1_epi8(static_cast<char>(b));
  const auto found_in_16 = [&](const std::uint8_t* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, as), _mm_cmpeq_epi8(bytes, bs))));
  };
  // Thirty-two bytes a turn: most frames end within the first or second turn.
  while (end - p >= 32) {
    const unsigned found = found_in_16(p) | found_in_16(p + 16) << 16;
    if (found != 0) return p + __builtin_ctz(found);
    p += 32;
  }
  if (end - p >= 16) {
    const unsigned found = found_in_16(p);
    if (found != 0) return p + __builtin_ctz(found);
    p += 16;
  }
#endif
  return find_either_portable(p, end, a, b);
}

}  // namespace capture
