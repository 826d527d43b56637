#include "telemetry/beacon_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/runtime/date_time.h"
#include "telemetry/beacon_texts.h"

namespace telemetry {

namespace {

// One column per field of the beacon layout, between the frame's own columns.
constexpr std::string_view kLeadingColumns = "capture,frame,rx_time";
constexpr std::string_view kTrailingColumns = "error";
constexpr std::string_view kRowEnd = "\r\n";

// What a byte asks of a CSV field: quotes around it, or a UTF-8 form.
enum Care : std::uint8_t { kPlain = 0, kQuote = 1, kHigh = 2 };

constexpr std::array<std::uint8_t, 256> kCare = [] {
  std::array<std::uint8_t, 256> care{};
  for (const char c : {',', '"', '\r', '\n'}) care[static_cast<unsigned char>(c)] = kQuote;
  for (std::size_t code = 0x80; code < 256; ++code) care[code] = kHigh;
  return care;
}();

std::uint8_t care_of(std::string_view text) {
  std::uint8_t care = kPlain;
  for (const char c : text) care |= kCare[static_cast<unsigned char>(c)];
  return care;
}

void append_quoted(std::string& row, std::string_view field) {
  row += '"';
  for (char c : field) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

}  // namespace

void append_csv_field(std::string& row, std::string_view field) {
  if ((care_of(field) & kQuote) != 0) {
    append_quoted(row, field);
  } else {
    row += field;
  }
}

void BeaconCsvWriter::append_header(std::string& out) const {
  out.append(kLeadingColumns);
  for (const BeaconField& field : kBeaconFields) out.append(",").append(field.key);
  out.append(",").append(kTrailingColumns).append(kRowEnd);
}

namespace {

// Copies a short text sixteen bytes a step, without a library call: both
// sides have kSlack bytes of room past it.
constexpr std::size_t kSlack = 16;
char* copy_short(char* out, const char* from, std::size_t count) {
  for (std::size_t i = 0; i < count; i += kSlack) std::memcpy(out + i, from + i, kSlack);
  return out + count;
}

// Latin-1 text as a CSV field in UTF-8, from `out` on; at most 2 x its size + 2.
// The text has kSlack bytes of room past it.
char* write_csv_text(char* out, std::string_view latin1) {
  const std::uint8_t care = care_of(latin1);
  if (care == kPlain) return copy_short(out, latin1.data(), latin1.size());
  const bool quoted = (care & kQuote) != 0;
  if (quoted) *out++ = '"';
  for (const char c : latin1) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x80) {
      *out++ = static_cast<char>(0xC0 | code >> 6);
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
      continue;
    }
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  if (quoted) *out++ = '"';
  return out;
}

constexpr std::size_t kCsvTextRoom = 2 * kValueTextRoom + 2;
// The row between its source and its error: frame number, reception time,
// one field per layout row, each after its comma.
constexpr std::size_t kRowRoom =
    32 + std::max(platform::kIso8601Room, kCsvTextRoom) + kBeaconFieldCount * (1 + kCsvTextRoom) + 1 + kSlack;
static_assert(ReceptionStamp::kTextLength <= kValueTextRoom);

}  // namespace

void BeaconCsvWriter::append_row(std::string& out, std::string_view source, std::int64_t frame,
                                 const BeaconValues& values, const ReceptionStamp& stamp, std::string_view error) {
  if (source != source_) {  // the same capture row after row: its field is made once
    source_.assign(source);
    source_field_.clear();
    append_csv_field(source_field_, source);
  }
  out.append(source_field_);
  // The rest is written into one buffer and appended at once.
  char row[kRowRoom];
  char* p = row;
  *p++ = ',';
  p = std::to_chars(p, p + 24, frame).ptr;
  *p++ = ',';
  switch (stamp.form) {
    case ReceptionStamp::Form::none:
      break;
    case ReceptionStamp::Form::numeric:
      p = platform::write_iso8601_utc_milliseconds(p, stamp.milliseconds);
      break;
    case ReceptionStamp::Form::text: {
      char text[ReceptionStamp::kTextLength + kSlack];
      std::memcpy(text, stamp.text.data(), stamp.text.size());
      const std::string_view stamp_text(text, stamp.text.size());
      p = write_csv_text(p, stamp_text.substr(0, stamp_text.find('\0')));  // as a label shows it: up to a zero
      break;
    }
  }
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    *p++ = ',';
    const BeaconField& field = kBeaconFields[i];
    // Numbers, times and header bytes never need care; characters and names may.
    if (field.encoding != Encoding::characters && field.formatter != Formatter::code_names) {
      p = write_value_text(p, field, values[i]);
      continue;
    }
    char value[kValueTextRoom + kSlack];
    const char* const end = write_value_text(value, field, values[i]);
    p = write_csv_text(p, std::string_view(value, static_cast<std::size_t>(end - value)));
  }
  *p++ = ',';
  out.append(row, p);
  if (!error.empty()) append_csv_field(out, error);
  out.append(kRowEnd);
}

}  // namespace telemetry
