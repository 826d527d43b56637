#pragma once
// Hex text of runs of capture bytes, written straight into line storage: two
// upper-case digits and a blank per byte. The writers may write one character
// past the text they produce, so the caller leaves room for 3 characters per
// byte plus one.

#include <cstddef>
#include <cstdint>

namespace capture {

// The hex text of `count` bytes; returns the end of the text. Sixteen bytes
// at a time with SSSE3 where the processor has it.
char* put_hex(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

// The same without vector instructions, as machines without them run it.
char* put_hex_portable(char* out, const std::uint8_t* bytes, std::size_t count) noexcept;

}  // namespace capture
