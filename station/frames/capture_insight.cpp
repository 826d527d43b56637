/*
 * Hands the capture's satellite frames to telemetry::analyse_passes without copying them. A lambda
 * builds each ReceivedFrame on demand from the frame's bytes, the k-th reception time stamp and
 * the frame's satellite-time field. frames_in_pass counts the capture frames a pass covers.
 * beacon_wait rates the live wait for the next beacon.
 */
#include "station/frames/capture_insight.h"

#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_values.h"

namespace station {

namespace {
constexpr std::size_t kSatelliteTime = telemetry::beacon_field_index("satellite_time");
}  // namespace

telemetry::CaptureInsight analyse_capture(const CaptureIndex& capture, const telemetry::PassOptions& options) {
  const auto frame_at = [&capture](std::size_t k) {
    const auto bytes = capture.bytes(capture.satellite_frame(k));
    const telemetry::BeaconField& field = telemetry::kBeaconFields[kSatelliteTime];
    const telemetry::FieldValue time = telemetry::read_field(field, bytes);
    telemetry::ReceivedFrame frame{
        .bytes = bytes, .received_ms = capture.reception_ms(k), .beacon = true, .satellite_time_s = std::nullopt};
    // A time cut short by the frame's end is no time.
    if (time.bytes.size() == field.bytes.size()) frame.satellite_time_s = time.raw;
    return frame;
  };
  return telemetry::analyse_passes(capture.satellite_count(), frame_at, options);
}

std::size_t frames_in_pass(const CaptureIndex& capture, const telemetry::PassSummary& pass) noexcept {
  std::size_t frames = 0;
  // Walks capture indices, not satellite ones, from the pass's first satellite frame to its last,
  // so other stations' frames in between count and only time stamps are skipped.
  for (std::size_t f = capture.satellite_frame(pass.first); f <= capture.satellite_frame(pass.last); ++f) {
    frames += capture.frame(f).is_time_stamp() ? 0 : 1;
  }
  return frames;
}

}  // namespace station

namespace station {

BeaconWait beacon_wait(std::int64_t since_last_ms, std::optional<std::int64_t> interval_s, std::int64_t silence_ms) noexcept {
  // Silence is tested first, so a long gap gives pass_over even before an interval is known.
  if (since_last_ms > silence_ms) return BeaconWait::pass_over;
  if (!interval_s || *interval_s <= 0) return BeaconWait::on_time;
  const std::int64_t interval_ms = *interval_s * 1000;
  // With a 10 s interval, a wait over 30 000 ms is overdue and over 15 000 ms is late. Doubling
  // since_last_ms compares against one and a half intervals without a fraction.
  if (since_last_ms > 3 * interval_ms) return BeaconWait::overdue;
  if (2 * since_last_ms > 3 * interval_ms) return BeaconWait::late;
  return BeaconWait::on_time;
}

}  // namespace station
