#pragma once
// tapir1-decode --passes: a capture summed up by pass (start and end, frames,
// the satellite's beacons, duplicates, beacons missing, the longest silence)
// rather than frame by frame, in the batch decoder's three formats.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/decode/output_buffer.h"
#include "app/decode/output_format.h"
#include "telemetry/passes.h"

namespace decode_cli {

struct CapturePasses {
  telemetry::CaptureInsight insight;   // over the satellite's frames, as the station window's pass list
  std::vector<std::size_t> pass_frames;  // per pass: the capture's frames it spans, other stations' included
  std::size_t frames = 0;              // data frames read, the satellite's and others'
  std::optional<std::string> error;    // what ended the reading, after every complete frame
};

// Reads the capture at `path` once, as the station window reads it. The k-th
// time stamp dates the k-th frame of the satellite, as everywhere captures
// are read.
CapturePasses read_passes(const std::string& path, const telemetry::PassOptions& options);

class PassReport {
 public:
  PassReport(Format format, OutputBuffer& out) : format_(format), out_(out) {}
  void begin();  // the csv header
  void capture(const std::string& path, const CapturePasses& passes);

 private:
  Format format_;
  OutputBuffer& out_;
};

}  // namespace decode_cli
