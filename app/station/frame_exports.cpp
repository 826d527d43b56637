/*
 * Writes station data out. write_frames_csv decodes each chosen satellite frame from the capture's
 * bytes and streams one CSV row per frame. write_frames_hex gathers hex lines for chosen capture
 * frames and passes them to the .HEX writer in a single call.
 */
#include "app/station/frame_exports.h"

#include <stdexcept>

#include "capture/frame_lists.h"
#include "capture/hex_export.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "telemetry/beacon_csv.h"
#include "telemetry/beacon_values.h"
#include "telemetry/decode.h"
#include "telemetry/reception_stamp.h"

namespace station_app {

void write_frames_csv(std::ostream& out, const station::CaptureIndex& capture, const std::string& capture_name,
                      const std::vector<std::int64_t>& satellite_frames) {
  // The batch decoder's rows, by its own writer, from the frames' bytes.
  telemetry::BeaconCsvWriter csv;
  std::string text;
  csv.append_header(text);
  const std::string source = platform::escaped_file_name(capture_name);
  // The message for a frame that does not decode whole is taken once, from ConvertError.
  const std::string short_frame_error = platform::ConvertError("$").what();
  for (const std::int64_t k : satellite_frames) {
    // Numbers outside 1..satellite_count get no row. k-1 indexes both the satellite frames and the
    // time stamps, so the k-th stamp dates the k-th satellite frame.
    if (k < 1 || static_cast<std::uint64_t>(k) > capture.satellite_count()) continue;
    const auto frame = capture.bytes(capture.satellite_frame(static_cast<std::size_t>(k - 1)));
    const auto stamp = capture.time_stamp(static_cast<std::size_t>(k - 1));
    const telemetry::BeaconValues values = telemetry::decode_beacon(frame);
    csv.append_row(text, source, k, values, stamp ? telemetry::reception_stamp(*stamp) : telemetry::ReceptionStamp{},
                   telemetry::decodes_whole(values) ? std::string_view{} : std::string_view(short_frame_error));
    // text is written and cleared after every row; the header goes out together with the first row
    // written.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  }
}

std::optional<std::string> write_frames_hex(const std::string& path, const station::CaptureIndex& capture,
                                            const std::vector<std::size_t>& frames) {
  capture::TextStore store;
  capture::LineList lines;
  lines.reserve(frames.size());
  for (const std::size_t frame : frames) {
    // Indices at or past frame_count are skipped; store keeps each line's text for the write
    // below.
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
