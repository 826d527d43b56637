#include "telemetry/beacon_csv.h"

#include <charconv>

#include "telemetry/beacon_texts.h"

namespace telemetry {

namespace {

// One column per field of the beacon layout, between the frame's own columns.
constexpr std::string_view kLeadingColumns = "capture,frame,rx_time";
constexpr std::string_view kTrailingColumns = "error";
constexpr std::string_view kRowEnd = "\r\n";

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

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

void append_csv_field(std::string& row, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    row += field;
    return;
  }
  row += '"';
  for (char c : field) {
    if (c == '"') row += '"';
    row += c;
  }
  row += '"';
}

void BeaconCsvWriter::append_header(std::string& out) const {
  out.append(kLeadingColumns);
  for (const BeaconField& field : kBeaconFields) out.append(",").append(field.key);
  out.append(",").append(kTrailingColumns).append(kRowEnd);
}

void BeaconCsvWriter::append_row(std::string& out, std::string_view source, std::int64_t frame,
                                 const BeaconValues& values, const ReceptionStamp& stamp, std::string_view error) {
  append_csv_field(out, source);
  char number[24];
  out += ',';
  out.append(number, std::to_chars(number, number + sizeof number, frame).ptr);
  out += ',';
  utf8_.clear();
  append_reception_time(utf8_, stamp);
  append_csv_field(out, utf8_);
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    value_.clear();
    append_value_text(value_, kBeaconFields[i], values[i]);
    out += ',';
    if (is_ascii(value_)) {
      append_csv_field(out, value_);  // numbers, times, names, most messages
    } else {
      utf8_.clear();
      append_utf8(utf8_, value_);
      append_csv_field(out, utf8_);
    }
  }
  out += ',';
  append_csv_field(out, error);
  out.append(kRowEnd);
}

}  // namespace telemetry
