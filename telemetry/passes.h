#pragma once
// What a station asks of a capture beyond single frames: the passes it was
// received in, the beacons lost inside each pass, and the frames heard twice.
//
//   std::vector<telemetry::ReceivedFrame> frames = ...;  // one per frame, in capture order
//   const telemetry::CaptureInsight insight = telemetry::analyse_passes(frames, {});
//   for (const telemetry::PassSummary& pass : insight.passes) print(pass);
//
// A pass is a run of frames whose reception times are never further apart
// than the silence threshold. Frames without a reception time stay in the
// pass of the frame before them. Gaps are read from the satellite's own
// clock: its beacon interval is the median spacing of consecutive beacons'
// satellite times, and a spacing well beyond it inside a pass is a hole.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace telemetry {

struct ReceivedFrame {
  std::span<const std::uint8_t> bytes;          // the unescaped frame, for duplicates
  std::optional<std::int64_t> received_ms;      // UTC milliseconds of its own time stamp
  bool beacon = false;                          // a frame of the satellite
  std::optional<std::int64_t> satellite_time_s; // a beacon's own clock, when it holds it
};

struct PassOptions {
  std::int64_t silence_ms = 10 * 60 * 1000;   // a longer silence starts a new pass
  std::int64_t duplicate_window_ms = 30 * 1000;  // the same bytes again within it: a duplicate
};

// A hole in the satellite's beacons between two frames of one pass.
struct BeaconGap {
  std::size_t before = 0;  // index of the beacon before the hole
  std::size_t after = 0;   // index of the beacon after it
  std::int64_t seconds = 0;          // satellite time between them
  std::int64_t missing_beacons = 0;  // beacons the interval says were sent in between
};

struct PassSummary {
  std::size_t first = 0;  // frame indices, inclusive
  std::size_t last = 0;
  std::optional<std::int64_t> start_ms;  // first and last reception time in the pass
  std::optional<std::int64_t> end_ms;
  std::size_t frames = 0;
  std::size_t beacons = 0;     // of the satellite, duplicates included
  std::size_t duplicates = 0;
  std::int64_t longest_silence_ms = 0;  // longest spacing of reception times inside the pass
  std::int64_t missing_beacons = 0;     // summed over the pass's gaps

  std::int64_t duration_ms() const noexcept { return start_ms && end_ms ? *end_ms - *start_ms : 0; }
};

struct CaptureInsight {
  std::vector<PassSummary> passes;
  std::vector<BeaconGap> gaps;
  std::vector<bool> duplicate;  // per frame: the same bytes were received just before
  std::optional<std::int64_t> beacon_interval_s;  // none without two beacons to space
};

CaptureInsight analyse_passes(std::span<const ReceivedFrame> frames, const PassOptions& options);

}  // namespace telemetry
