#pragma once
// The csv format straight from the capture's frames as bytes: no frame lists,
// no hex text, no label texts. Each frame of the satellite is paired with a
// time-stamp frame by position, as the frame lists pair them (the k-th frame
// of the satellite with the k-th time-stamp frame), and its row is written as
// soon as its time-stamp frame has been read, or at the end when the capture
// holds fewer. Memory: the reader's block, and the frames or the stamps that
// wait for their partner (a few bytes each).

#include <optional>
#include <string>
#include <string_view>

#include "app/decode/output_buffer.h"
#include "telemetry/beacon_csv.h"

namespace decode_cli {

// Appends the rows of the capture at `path` to `out`, its first column
// `source`. Returns the message of the error that the Open command would
// have raised on the capture (it could not be opened, it ends inside a frame,
// its first frame of the satellite is too short for the caption), after every
// frame completed before it has been written; none when it was read whole.
std::optional<std::string> stream_csv_rows(const std::string& path, std::string_view source,
                                           telemetry::BeaconCsvWriter& csv, OutputBuffer& out);

}  // namespace decode_cli
