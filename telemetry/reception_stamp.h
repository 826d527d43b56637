#pragma once
// A frame's reception time as its time-stamp frame holds it, without text:
// the numeric form (eight bytes, a big-endian count of milliseconds since
// 1970 of which bytes 3 to 8 count) or the text form (at least 17 bytes, the
// first 27 characters such as "2021-03-16 05:09:52.999 UTC", bytes 25 to 27
// reading "UTC"). Any other time-stamp frame has no usable stamp. The forms
// are those of the window's reception date (reception_date in decode.h).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace telemetry {

struct ReceptionStamp {
  enum class Form : std::uint8_t { none, numeric, text };
  static constexpr std::size_t kTextLength = 27;

  Form form = Form::none;
  std::int64_t milliseconds = 0;                // numeric: since 1970-01-01 UTC
  std::array<char, kTextLength> text{};         // text: the characters as they stand (Latin-1)
};

// From the bytes of a time-stamp frame as the capture stores them.
ReceptionStamp reception_stamp(std::span<const std::uint8_t> time_stamp_bytes) noexcept;

// From a time-stamp line of the frame lists (hex text). `clean`, when given,
// is set to whether the bytes read are the hex text the capture reader writes.
ReceptionStamp reception_stamp_from_line(std::string_view time_stamp_line, bool* clean = nullptr) noexcept;

// The stamp as UTC milliseconds since 1970: the numeric form's count; the
// text form read when it is a valid "YYYY-MM-DD hh:mm:ss.mmm UTC"; none else.
std::optional<std::int64_t> reception_milliseconds(const ReceptionStamp& stamp) noexcept;

// "2021-03-16T05:09:52.999Z" for the numeric form; the characters up to the
// first zero byte, in UTF-8, for the text form; nothing without a stamp.
void append_reception_time(std::string& out, const ReceptionStamp& stamp);

}  // namespace telemetry
