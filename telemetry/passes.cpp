/*
 * Analyses a capture's frames in three steps that analyse_passes runs in order: mark repeated
 * frames, split the frames into passes by reception time, then read the satellite's clock from its
 * beacons. The duplicate flags come first, because the beacon spacings skip flagged frames. The
 * interval is one median over all passes, so every pass's gaps are measured against the same
 * value. The gaps list holds the gaps in pass order.
 */
#include "telemetry/passes.h"

#include <algorithm>
#include <unordered_map>

namespace telemetry {
namespace {

// Each byte is xored in and the 64-bit product wraps, which unsigned arithmetic defines. Equal
// bytes always give equal hashes, so a byte check is still needed on a match.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

bool same_bytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) noexcept {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Digipeated or heard on two channels: the same bytes again shortly after.
// Without reception times to measure the window, only a frame repeated
// right after itself counts.
std::vector<bool> mark_duplicates(std::span<const ReceivedFrame> frames, std::int64_t window_ms) {
  std::vector<bool> duplicate(frames.size(), false);
  std::unordered_map<std::uint64_t, std::size_t> latest;  // hash -> last frame with it
  latest.reserve(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ReceivedFrame& frame = frames[i];
    if (frame.bytes.empty()) continue;
    // A hash seen before is checked byte by byte against its latest frame, so a hash match alone
    // never marks a duplicate. Frames with no bytes are never marked and never enter the map.
    auto [slot, fresh] = latest.try_emplace(fnv1a(frame.bytes), i);
    if (fresh) continue;
    const ReceivedFrame& earlier = frames[slot->second];
    if (same_bytes(earlier.bytes, frame.bytes)) {
      if (frame.received_ms && earlier.received_ms) {
        const std::int64_t apart = *frame.received_ms - *earlier.received_ms;
        // Inclusive in both directions, since reception times need not rise through the capture.
        // With a 30000 ms window, frames 30000 ms apart either way are duplicates and frames 30001
        // ms apart are not.
        duplicate[i] = apart >= -window_ms && apart <= window_ms;
      } else {
        // Frames 4 and 5 with the same bytes mark frame 5; frames 4 and 6 mark nothing.
        duplicate[i] = slot->second + 1 == i;
      }
    }
    // Moved on after a miss or a mismatch too, so a frame is always compared with the most recent
    // one of its hash. Three copies 20 s apart each fall within a 30 s window of the one before.
    slot->second = i;
  }
  return duplicate;
}

// Taken by value because nth_element reorders it. For an even count the upper of the two middle
// values wins: {10, 20, 30, 40} gives 30.
std::optional<std::int64_t> median(std::vector<std::int64_t> values) {
  if (values.empty()) return std::nullopt;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

std::vector<PassSummary> group_passes(std::span<const ReceivedFrame> frames, std::int64_t silence_ms) {
  std::vector<PassSummary> passes;
  bool timed = false;  // previous_time holds the pass's latest reception time
  std::int64_t previous_time = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::optional<std::int64_t> time = frames[i].received_ms;
    // Only two timed frames can break the silence, in either direction, and only by more than
    // silence_ms. With 600000, times 0, 300000 and 1000000 put the third frame in a new pass.
    const bool silence_broken =
        time && timed && (*time - previous_time > silence_ms || previous_time - *time > silence_ms);
    if (passes.empty() || silence_broken) {
      PassSummary fresh;
      fresh.first = i;
      passes.push_back(fresh);
      // Cleared so that the spacing across the break does not count as the new pass's longest
      // silence.
      timed = false;
    }
    PassSummary& pass = passes.back();
    pass.last = i;
    ++pass.frames;
    if (time) {
      // Minimum and maximum rather than first and last, since times may step backwards within a
      // pass.
      if (!pass.start_ms || *time < *pass.start_ms) pass.start_ms = time;
      if (!pass.end_ms || *time > *pass.end_ms) pass.end_ms = time;
      // A backwards step gives a negative spacing, which the max against the initial 0 leaves out.
      if (timed) pass.longest_silence_ms = std::max(pass.longest_silence_ms, *time - previous_time);
      previous_time = *time;
      timed = true;
    }
  }
  return passes;
}

// Consecutive beacons of one pass, duplicates left out, both with their clock.
template <typename Visit>
void for_each_beacon_spacing(std::span<const ReceivedFrame> frames, const std::vector<bool>& duplicate,
                             const PassSummary& pass, Visit visit) {
  // Reset on each call, so no spacing ever spans two passes. Skipped beacons do not break the
  // chain, so the spacing runs to the next usable beacon.
  std::optional<std::size_t> previous;
  for (std::size_t i = pass.first; i <= pass.last; ++i) {
    if (!frames[i].beacon || duplicate[i] || !frames[i].satellite_time_s) continue;
    if (previous) visit(*previous, i, *frames[i].satellite_time_s - *frames[*previous].satellite_time_s);
    previous = i;
  }
}

}  // namespace

CaptureInsight analyse_passes(std::span<const ReceivedFrame> frames, const PassOptions& options) {
  CaptureInsight insight;
  insight.duplicate = mark_duplicates(frames, options.duplicate_window_ms);
  insight.passes = group_passes(frames, options.silence_ms);

  std::vector<std::int64_t> spacings;
  for (const PassSummary& pass : insight.passes) {
    for_each_beacon_spacing(frames, insight.duplicate, pass, [&](std::size_t, std::size_t, std::int64_t seconds) {
      // Zero and negative spacings stay out of the median, so any interval found is positive and
      // safe to divide by below.
      if (seconds > 0) spacings.push_back(seconds);
    });
  }
  insight.beacon_interval_s = median(std::move(spacings));

  for (PassSummary& pass : insight.passes) {
    for (std::size_t i = pass.first; i <= pass.last; ++i) {
      // Counted over every frame of the pass, duplicates included, unlike the spacings.
      pass.beacons += frames[i].beacon ? 1 : 0;
      pass.duplicates += insight.duplicate[i] ? 1 : 0;
    }
    if (!insight.beacon_interval_s) continue;
    const std::int64_t interval = *insight.beacon_interval_s;
    for_each_beacon_spacing(frames, insight.duplicate, pass, [&](std::size_t before, std::size_t after, std::int64_t seconds) {
      // Half an interval of slack: the satellite's clock and its beacon timer jitter.
      if (2 * seconds <= 3 * interval) return;
      // Past the check above, the spacing is rounded to whole intervals, less the one beacon that
      // was received. With interval 60, spacing 185 gives (185 + 30) / 60 - 1 = 2, while spacing
      // 90 is no hole.
      const std::int64_t missing = (seconds + interval / 2) / interval - 1;
      insight.gaps.push_back({.before = before, .after = after, .seconds = seconds, .missing_beacons = missing});
      pass.missing_beacons += missing;
    });
  }
  return insight;
}

}  // namespace telemetry
