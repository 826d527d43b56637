#include "telemetry/reception_stamp.h"

#include <algorithm>

#include "capture/hex_text.h"
#include "platform/runtime/date_time.h"

namespace telemetry {

namespace {

constexpr std::size_t kNumericLength = 8;        // bytes; its line has 24 characters
constexpr std::size_t kTextMinimumLength = 17;   // bytes; its line has more than 48 characters
constexpr std::size_t kNumericLineLength = 24;
constexpr std::size_t kTextMinimumLineLength = 49;
constexpr std::size_t kUtcAt = 24;               // bytes 25 to 27, counted from 0

bool reads_utc(std::span<const std::uint8_t> bytes) {
  return bytes[kUtcAt] == 'U' && bytes[kUtcAt + 1] == 'T' && bytes[kUtcAt + 2] == 'C';
}

ReceptionStamp numeric(std::span<const std::uint8_t> bytes) {
  ReceptionStamp stamp;
  stamp.form = ReceptionStamp::Form::numeric;
  for (std::size_t i = 2; i < kNumericLength; ++i) stamp.milliseconds = stamp.milliseconds << 8 | bytes[i];
  return stamp;
}

ReceptionStamp text(std::span<const std::uint8_t> bytes) {
  ReceptionStamp stamp;
  stamp.form = ReceptionStamp::Form::text;
  std::copy_n(bytes.begin(), ReceptionStamp::kTextLength, stamp.text.begin());
  return stamp;
}

}  // namespace

ReceptionStamp reception_stamp(std::span<const std::uint8_t> bytes) noexcept {
  if (bytes.size() == kNumericLength) return numeric(bytes);
  if (bytes.size() >= std::max(kTextMinimumLength, ReceptionStamp::kTextLength) && reads_utc(bytes)) {
    return text(bytes);
  }
  // 17 to 26 bytes: the window compares bytes 25 to 27 as far as they exist,
  // which never reads "UTC".
  return {};
}

ReceptionStamp reception_stamp_from_line(std::string_view line, bool* clean) noexcept {
  std::array<std::uint8_t, ReceptionStamp::kTextLength> room{};
  bool read_clean = true;
  ReceptionStamp stamp;
  if (line.size() == kNumericLineLength) {
    const capture::LineBytes read = capture::read_line_bytes(line, std::span(room).first(kNumericLength));
    read_clean = read.clean;
    if (read.clean && read.bytes.size() == kNumericLength) stamp = numeric(read.bytes);
  } else if (line.size() >= kTextMinimumLineLength) {
    const capture::LineBytes read = capture::read_line_bytes(line, room);
    read_clean = read.clean;
    if (read.bytes.size() == ReceptionStamp::kTextLength && reads_utc(read.bytes)) stamp = text(read.bytes);
  }
  if (clean) *clean = read_clean;
  return stamp;
}

void append_reception_time(std::string& out, const ReceptionStamp& stamp) {
  switch (stamp.form) {
    case ReceptionStamp::Form::none:
      return;
    case ReceptionStamp::Form::numeric:
      platform::append_iso8601_utc_milliseconds(out, stamp.milliseconds);
      return;
    case ReceptionStamp::Form::text:
      for (const char c : stamp.text) {
        if (c == '\0') return;
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
          out.push_back(c);
        } else {
          out.push_back(static_cast<char>(0xC0 | code >> 6));
          out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
      }
      return;
  }
}

}  // namespace telemetry
