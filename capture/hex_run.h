#pragma once
// Hex text of runs of capture bytes, written straight into line storage: two
// upper-case digits and a blank per byte. The writers may write one character
// past the text they produce, so the caller leaves room for 3 characters per
// byte plus one.

#include <cstddef>
#include <cstdint>
#include <span>

namespace capture {

using HexWriter = char* (*)(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

// The hex text of `count` bytes; returns the end of the text. With vector
// instructions where the processor has them (AVX2, else SSSE3).
char* put_hex(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

// The writer put_hex uses on this processor, for callers that write many
// short runs and would rather choose once.
HexWriter best_hex_writer() noexcept;

// Every writer this processor can run, the fastest first and the portable one
// last (as machines without vector instructions run it): for the tests.
std::span<const HexWriter> hex_writers() noexcept;

// The writer without vector instructions.
char* put_hex_portable(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

}  // namespace capture
