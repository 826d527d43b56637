#pragma once
// The passes, beacon gaps and duplicates of a capture's satellite frames
// (standard C++ only). Indices in the result are the satellite's frames
// from 0 (frame k + 1 of the table); frames are read from the capture in
// place, so that a large capture is not copied for the analysis.

#include "station/frames/capture_index.h"
#include "telemetry/passes.h"

namespace station {

telemetry::CaptureInsight analyse_capture(const CaptureIndex& capture, const telemetry::PassOptions& options);

// The frames a pass spans: every frame of the capture from its first beacon
// to its last, other stations' included, time stamps apart.
std::size_t frames_in_pass(const CaptureIndex& capture, const telemetry::PassSummary& pass) noexcept;

}  // namespace station

namespace station {

// How long the wait for the satellite's next beacon has grown, live: late
// past one and a half beacon intervals, overdue past three, and no longer
// waited for once the silence ends the pass. Without an interval yet, a
// beacon is never late.
enum class BeaconWait { on_time, late, overdue, pass_over };

BeaconWait beacon_wait(std::int64_t since_last_ms, std::optional<std::int64_t> interval_s, std::int64_t silence_ms) noexcept;

}  // namespace station
