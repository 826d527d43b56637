#pragma once
// The passes, beacon gaps and duplicates of a capture's satellite frames
// (standard C++ only). Indices in the result are the satellite's frames
// from 0 (frame k + 1 of the table); frames are read from the capture in
// place, so that a large capture is not copied for the analysis.

#include "station/frames/capture_index.h"
#include "telemetry/passes.h"

namespace station {

telemetry::CaptureInsight analyse_capture(const CaptureIndex& capture, const telemetry::PassOptions& options);

}  // namespace station
