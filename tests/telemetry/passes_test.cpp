#include "telemetry/passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

using telemetry::ReceivedFrame;

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kStart = 1'700'000'000'000;  // a reception time in ms

// Frames made from a compact script; the bytes live as long as the builder.
class Capture {
 public:
  // A beacon sent at satellite second `clock`, received at `received_ms`.
  Capture& beacon(std::int64_t received_ms, std::int64_t clock) {
    return add("beacon " + std::to_string(clock), received_ms, true, clock);
  }
  // The frame before this one received again, `later_ms` after it.
  Capture& repeat(std::int64_t later_ms) {
    const ReceivedFrame last = frames_.back();
    frames_.push_back(last);
    if (last.received_ms) frames_.back().received_ms = *last.received_ms + later_ms;
    return *this;
  }
  Capture& other(std::optional<std::int64_t> received_ms, std::string text) {
    return add(std::move(text), received_ms, false, std::nullopt);
  }
  // A pass of `count` beacons every `interval_s`, those in `dropped` lost.
  Capture& pass(std::int64_t received_ms, std::int64_t clock, int count, int interval_s,
                std::vector<int> dropped = {}) {
    for (int i = 0; i < count; ++i) {
      if (std::find(dropped.begin(), dropped.end(), i) != dropped.end()) continue;
      beacon(received_ms + i * interval_s * 1000, clock + i * interval_s);
    }
    return *this;
  }
  const std::vector<ReceivedFrame>& frames() const { return frames_; }

 private:
  Capture& add(std::string text, std::optional<std::int64_t> received_ms, bool beacon,
               std::optional<std::int64_t> clock) {
    const std::string& stored = texts_.emplace_back(std::move(text));
    frames_.push_back({.bytes = {reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()},
                       .received_ms = received_ms, .beacon = beacon, .satellite_time_s = clock});
    return *this;
  }
  std::deque<std::string> texts_;  // stable addresses for the frames' views
  std::vector<ReceivedFrame> frames_;
};

TEST(Passes, ThreePassesWithDroppedBeaconsAndADuplicate) {
  Capture capture;
  capture.pass(kStart, 1000, 30, 10, {5, 6, 7})         // 27 beacons, a hole of three
      .pass(kStart + 95 * kMinute, 6700, 20, 10)       // 20 beacons, whole
      .beacon(kStart + 95 * kMinute + 200'000, 6900)
      .repeat(2000)                                     // digipeated: a duplicate
      .pass(kStart + 190 * kMinute, 12400, 10, 10, {9})  // the last one lost: no hole to see yet
      .beacon(kStart + 190 * kMinute + 110'000, 12510);  // two lost before it

  const auto insight = telemetry::analyse_passes(capture.frames(), {});

  ASSERT_EQ(insight.beacon_interval_s, 10);
  ASSERT_EQ(insight.passes.size(), 3u);
  const auto& first = insight.passes[0];
  EXPECT_EQ(first.frames, 27u);
  EXPECT_EQ(first.beacons, 27u);
  EXPECT_EQ(first.missing_beacons, 3);
  EXPECT_EQ(first.start_ms, kStart);
  EXPECT_EQ(first.end_ms, kStart + 290'000);
  EXPECT_EQ(first.duration_ms(), 290'000);
  EXPECT_EQ(first.longest_silence_ms, 40'000);

  const auto& second = insight.passes[1];
  EXPECT_EQ(second.first, 27u);
  EXPECT_EQ(second.frames, 22u);
  EXPECT_EQ(second.duplicates, 1u);
  EXPECT_EQ(second.missing_beacons, 0);  // the duplicate is no spacing of its own
  EXPECT_TRUE(insight.duplicate[second.last]);

  const auto& third = insight.passes[2];
  EXPECT_EQ(third.frames, 10u);
  EXPECT_EQ(third.missing_beacons, 2);

  ASSERT_EQ(insight.gaps.size(), 2u);
  EXPECT_EQ(insight.gaps[0].before, 4u);
  EXPECT_EQ(insight.gaps[0].after, 5u);
  EXPECT_EQ(insight.gaps[0].seconds, 40);
  EXPECT_EQ(insight.gaps[0].missing_beacons, 3);
}

TEST(Passes, DuplicatesAreTheSameBytesWithinTheWindow) {
  struct Case {
    const char* name;
    std::int64_t later_ms;
    bool duplicate;
  };
  for (const Case& c : {Case{"at once", 0, true}, Case{"inside the window", 30'000, true},
                        Case{"after the window", 30'001, false}}) {
    Capture capture;
    capture.beacon(kStart, 100).other(kStart + 10, "between").beacon(kStart + c.later_ms, 100);
    const auto insight = telemetry::analyse_passes(capture.frames(), {});
    EXPECT_EQ(insight.duplicate[2], c.duplicate) << c.name;
    EXPECT_FALSE(insight.duplicate[0]) << c.name;
  }
}

TEST(Passes, FramesWithoutTimesStayInTheirPass) {
  Capture capture;
  capture.beacon(kStart, 100)
      .other(std::nullopt, "no stamp")
      .other(std::nullopt, "no stamp")  // same bytes right after: a duplicate
      .other(std::nullopt, "other")
      .other(std::nullopt, "no stamp")  // not right after: kept
      .beacon(kStart + 20 * kMinute, 1300);
  const auto insight = telemetry::analyse_passes(capture.frames(), {});
  ASSERT_EQ(insight.passes.size(), 2u);
  EXPECT_EQ(insight.passes[0].frames, 5u);
  EXPECT_EQ(insight.passes[0].duplicates, 1u);
  EXPECT_EQ(insight.duplicate, (std::vector<bool>{false, false, true, false, false, false}));
  EXPECT_FALSE(insight.beacon_interval_s);  // one beacon per pass: nothing to space
  EXPECT_TRUE(insight.gaps.empty());
}

TEST(Passes, TheSilenceThresholdIsASetting) {
  Capture capture;
  capture.pass(kStart, 0, 3, 10).pass(kStart + 5 * kMinute, 300, 3, 10);
  EXPECT_EQ(telemetry::analyse_passes(capture.frames(), {}).passes.size(), 1u);
  EXPECT_EQ(telemetry::analyse_passes(capture.frames(), {.silence_ms = 4 * kMinute}).passes.size(), 2u);
}

TEST(Passes, AClockResetIsNoGap) {
  Capture capture;
  capture.pass(kStart, 5000, 5, 10).pass(kStart + 50'000, 0, 5, 10);  // rebooted between
  const auto insight = telemetry::analyse_passes(capture.frames(), {});
  ASSERT_EQ(insight.passes.size(), 1u);
  EXPECT_TRUE(insight.gaps.empty());
}

TEST(Passes, AnEmptyCaptureHasNoPass) {
  const auto insight = telemetry::analyse_passes({}, {});
  EXPECT_TRUE(insight.passes.empty());
  EXPECT_TRUE(insight.duplicate.empty());
}

}  // namespace
