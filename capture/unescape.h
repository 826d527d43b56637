#pragma once
// Removes the KISS escapes from the satellite's frames, working on the hex
// text itself: FESC TFEND becomes C0, FESC TFESC becomes DB, FESC followed by
// anything else is dropped with the byte after it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "capture/frame_lists.h"

namespace capture {

// Appends to lists.Memo3 the unescaped form of lines 1 to frame_count of lists.Memo2.
void restaura(FrameLists& lists);

// Whether the line holds a "DB " group at a byte boundary: an escape to remove.
bool has_escape(std::string_view line) noexcept;

// The unescaped form of one hex-text line.
std::string unescape_line(std::string_view line);

// The same on a frame's bytes as stored, for readers that never make text:
// writes them unescaped from `out` on and returns how many. Never longer than
// `stored`, and never ahead of it, so `out` may be stored.data() (in place).
std::size_t unescape_bytes(std::span<const std::uint8_t> stored, std::uint8_t* out) noexcept;

}  // namespace capture
