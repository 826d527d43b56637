#include "telemetry/beacon_csv.h"

#include <array>
#include <charconv>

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

// Latin-1 bytes as UTF-8.
void append_utf8(std::string& out, std::string_view latin1) {
  for (const char c : latin1) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | code >> 6));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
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

void BeaconCsvWriter::append_row(std::string& out, std::string_view source, std::int64_t frame,
                                 const BeaconValues& values, const ReceptionStamp& stamp, std::string_view error) {
  if (source != source_) {  // the same capture row after row: its field is made once
    source_.assign(source);
    source_field_.clear();
    append_csv_field(source_field_, source);
  }
  out.append(source_field_);
  char number[24];
  out += ',';
  out.append(number, std::to_chars(number, number + sizeof number, frame).ptr);
  out += ',';
  if (stamp.form == ReceptionStamp::Form::text) {
    utf8_.clear();
    append_reception_time(utf8_, stamp);
    append_csv_field(out, utf8_);
  } else {
    append_reception_time(out, stamp);  // digits and signs only
  }
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    out += ',';
    const BeaconField& field = kBeaconFields[i];
    const std::size_t start = out.size();
    append_value_text(out, field, values[i]);
    // Numbers, times and header bytes never need care; characters and names
    // may. Written in place, the rare one that needs quotes or UTF-8 is
    // written again.
    if (field.encoding != Encoding::characters && field.formatter != Formatter::code_names) continue;
    if (care_of(std::string_view(out).substr(start)) == kPlain) continue;
    value_.assign(out, start);
    out.resize(start);
    utf8_.clear();
    append_utf8(utf8_, value_);
    append_csv_field(out, utf8_);
  }
  out += ',';
  if (!error.empty()) append_csv_field(out, error);
  out.append(kRowEnd);
}

}  // namespace telemetry
