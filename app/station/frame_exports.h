#pragma once
// What the station window writes out: the table's satellite frames as CSV
// with the batch decoder's columns, and chosen frames as the lines of a .HEX file.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "station/frames/capture_index.h"

namespace station_app {

// The header and one row per satellite frame k (from 1), in the given order,
// as tapir1-decode writes them for the capture named `capture_name`.
void write_frames_csv(std::ostream& out, const station::CaptureIndex& capture, const std::string& capture_name,
                      const std::vector<std::int64_t>& satellite_frames);

// The frames (capture indices) as hex lines, CR LF after each, with the
// decoder's .HEX writer: whole or not at all. Gives the error text on failure.
std::optional<std::string> write_frames_hex(const std::string& path, const station::CaptureIndex& capture,
                                            const std::vector<std::size_t>& frames);

}  // namespace station_app
