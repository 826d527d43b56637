#include "app/decode/csv_output.h"

#include "platform/runtime/file_names.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"

namespace decode_cli {

namespace {

// One column per field of the beacon layout, between the frame's own columns.
constexpr std::string_view kLeadingColumns = "capture,frame,rx_date";
constexpr std::string_view kTrailingColumns = "error";

constexpr std::string_view kRowEnd = "\r\n";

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

void CsvOutput::begin() {
  std::string header(kLeadingColumns);
  for (const telemetry::BeaconField& field : telemetry::kBeaconFields) header.append(",").append(field.key);
  header.append(",").append(kTrailingColumns).append(kRowEnd);
  out_ << header;
}

void CsvOutput::capture(const LoadedCapture& loaded) {
  capture_column_ = platform::escaped_file_name(loaded.path);
}

void CsvOutput::listening(const std::string& name) { capture_column_ = platform::escaped_file_name(name); }

void CsvOutput::frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) {
  row_.clear();
  append_csv_field(row_, capture_column_);
  row_.append(",").append(std::to_string(loaded.frames_before + k)).append(",");
  for (const auto& update : decoding.updates) {
    if (update.label == telemetry::Label::Label20 && update.text) {
      value_.clear();
      append_utf8_label_text(value_, *update.text);
      append_csv_field(row_, value_);
    }
  }
  // The exact values, from the frame's bytes rather than the label texts.
  const telemetry::BeaconBytes bytes = telemetry::beacon_bytes(loaded.lists.Memo3.line(k));
  const telemetry::BeaconValues values = telemetry::decode_beacon(bytes.bytes());
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
    text_.clear();
    telemetry::append_value_text(text_, telemetry::kBeaconFields[i], values[i]);
    value_.clear();
    append_utf8_label_text(value_, text_);
    row_ += ',';
    append_csv_field(row_, value_);
  }
  row_ += ',';
  if (decoding.error) append_csv_field(row_, *decoding.error);
  row_ += kRowEnd;
  out_.write(row_.data(), static_cast<std::streamsize>(row_.size()));
}

}  // namespace decode_cli
