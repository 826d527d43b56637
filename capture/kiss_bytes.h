#pragma once
// The byte values of KISS framing that a capture holds.

#include <cstddef>
#include <cstdint>

namespace capture::kiss {

inline constexpr std::uint8_t kFend = 0xC0;   // frame end
inline constexpr std::uint8_t kFesc = 0xDB;   // frame escape
inline constexpr std::uint8_t kTfend = 0xDC;  // after FESC: a content byte 0xC0
inline constexpr std::uint8_t kTfesc = 0xDD;  // after FESC: a content byte 0xDB

inline constexpr std::uint8_t kDataCommand = 0x00;
inline constexpr std::uint8_t kTimeStampCommand = 0x09;  // the capture tool's reception time
// In a time-stamp frame, a data byte 0x00 starts an eight-byte block of milliseconds.
inline constexpr std::uint8_t kTimeStampBlockLead = 0x00;
inline constexpr std::size_t kTimeStampBlock = 8;

}  // namespace capture::kiss
