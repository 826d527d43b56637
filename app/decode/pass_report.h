#pragma once
// tapir1-decode --passes: a capture summed up by pass (start and end, frames,
// the satellite's beacons, duplicates, beacons missing, the longest silence)
// rather than frame by frame, in the batch decoder's three formats.

#include <cstddef>
#include <optional>
#include <string>

#include "app/decode/output_buffer.h"
#include "app/decode/output_format.h"
#include "telemetry/passes.h"

namespace decode_cli {

struct CapturePasses {
  telemetry::CaptureInsight insight;
  std::size_t frames = 0;            // data frames read, the satellite's and others'
  std::optional<std::string> error;  // what ended the reading, after every complete frame
};

// Reads the capture at `path` once. The k-th time stamp dates the k-th frame
// of the satellite, as everywhere captures are read; other stations' frames
// have no reception time of their own.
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
