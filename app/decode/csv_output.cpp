/*
 * Writes CSV rows in one of two ways: from a loaded capture's frame lists, one row per frame call,
 * or by streaming the capture's bytes through stream_csv_rows. begin writes the header first.
 * capture or listening must set the first column before any frame, because every row reuses it.
 */
#include "app/decode/csv_output.h"

#include "app/decode/csv_stream.h"
#include "platform/runtime/file_names.h"
#include "telemetry/reception_stamp.h"

namespace decode_cli {

void CsvOutput::begin() {
  csv_.append_header(out_.text());
  out_.appended();
}

void CsvOutput::capture(const LoadedCapture& loaded) { capture_column_ = platform::escaped_file_name(loaded.path); }

void CsvOutput::listening(const std::string& name) { capture_column_ = platform::escaped_file_name(name); }

void CsvOutput::frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) {
  // The exact values, from the frame's bytes rather than the label texts.
  const telemetry::BeaconBytes bytes = telemetry::beacon_bytes(loaded.lists.Memo3.line(k));
  // Row numbers run across captures as frames_before plus k: with 40 frames before and k = 3, the
  // row reads 43.
  csv_.append_row(out_.text(), capture_column_, loaded.frames_before + k, telemetry::decode_beacon(bytes.bytes()),
                  telemetry::reception_stamp_from_line(loaded.lists.Memo4.line(k)),
                  decoding.error ? std::string_view(*decoding.error) : std::string_view{});
  out_.appended();
}

std::optional<std::string> CsvOutput::stream(const std::string& path) {
  return stream_csv_rows(path, platform::escaped_file_name(path), csv_, out_);
}

}  // namespace decode_cli
