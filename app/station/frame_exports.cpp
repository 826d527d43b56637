#include "app/station/frame_exports.h"

#include <stdexcept>

#include "app/decode/csv_output.h"
#include "app/decode/output_format.h"
#include "capture/frame_lists.h"
#include "capture/hex_export.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"
#include "telemetry/decode.h"

namespace station_app {

namespace {

// The batch decoder's columns around the layout's (app/decode/csv_output.cpp).
constexpr std::string_view kLeadingColumns = "capture,frame,rx_date";
constexpr std::string_view kTrailingColumns = "error";
constexpr std::string_view kRowEnd = "\r\n";

}  // namespace

void write_frames_csv(std::ostream& out, const station::CaptureIndex& capture, const std::string& capture_name,
                      const std::vector<std::int64_t>& satellite_frames) {
  std::string row(kLeadingColumns);
  for (const telemetry::BeaconField& field : telemetry::kBeaconFields) row.append(",").append(field.key);
  row.append(",").append(kTrailingColumns).append(kRowEnd);
  out << row;
  std::string capture_column;
  decode_cli::append_csv_field(capture_column, platform::escaped_file_name(capture_name));
  std::string text;
  std::string value;
  for (const std::int64_t k : satellite_frames) {
    if (k < 1 || static_cast<std::uint64_t>(k) > capture.satellite_count()) continue;
    const auto frame = capture.bytes(capture.satellite_frame(static_cast<std::size_t>(k - 1)));
    const auto stamp = capture.time_stamp(static_cast<std::size_t>(k - 1));
    row = capture_column;
    row.append(",").append(std::to_string(k)).append(",");
    // The reception date and the error as the window's decoding gives them.
    std::optional<std::string> error;
    try {
      telemetry::decode_frame(stamp ? station::hex_line(*stamp) : std::string(), station::hex_line(frame),
                              [&](const telemetry::LabelUpdate& update) {
                                if (update.label == telemetry::Label::Label20 && update.text) {
                                  value.clear();
                                  decode_cli::append_utf8_label_text(value, *update.text);
                                  decode_cli::append_csv_field(row, value);
                                }
                              });
    } catch (const platform::ConvertError& failure) {
      error = failure.what();
    }
    const telemetry::BeaconValues values = telemetry::decode_beacon(frame);
    for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
      text.clear();
      telemetry::append_value_text(text, telemetry::kBeaconFields[i], values[i]);
      value.clear();
      decode_cli::append_utf8_label_text(value, text);
      row += ',';
      decode_cli::append_csv_field(row, value);
    }
    row += ',';
    if (error) decode_cli::append_csv_field(row, *error);
    row += kRowEnd;
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

std::optional<std::string> write_frames_hex(const std::string& path, const station::CaptureIndex& capture,
                                            const std::vector<std::size_t>& frames) {
  capture::TextStore store;
  capture::LineList lines;
  lines.reserve(frames.size());
  for (const std::size_t frame : frames) {
    if (frame < capture.frame_count()) lines.append(store.keep(station::hex_line(capture.bytes(frame))));
  }
  try {
    capture::write_hex_file(path, lines, static_cast<std::int32_t>(lines.size()));
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

}  // namespace station_app
