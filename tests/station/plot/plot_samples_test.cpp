// The plot's samples: what they accept, how gaps and appends make runs, and
// the lookups by frame and time.

#include "station/plot/plot_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using station::PlotSamples;
using station::SampleStore;
using station::TimeBase;

constexpr double kNaN = NAN;

// Frames 1 to n, received a second apart from t=1000 s; the satellite's
// clock 2 s behind; one series of values 0.5, 1.5...
PlotSamples samples(std::size_t n, std::int64_t first_frame = 1, double start = 1e6) {
  PlotSamples s;
  s.values.resize(1);
  for (std::size_t i = 0; i < n; ++i) {
    s.frames.push_back(first_frame + static_cast<std::int64_t>(i));
    s.reception_ms.push_back(start + 1000.0 * static_cast<double>(i));
    s.satellite_ms.push_back(start - 2000 + 1000.0 * static_cast<double>(i));
    s.values[0].push_back(0.5 + static_cast<double>(i));
  }
  return s;
}

std::vector<std::pair<std::size_t, std::size_t>> runs(SampleStore& store, TimeBase base) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const auto& run : store.runs(base)) out.emplace_back(run.begin, run.end);
  return out;
}

TEST(SampleStore, RefusesSamplesThatDoNotFitAndKeepsWhatItHad) {
  SampleStore store(1);
  store.assign(samples(5));
  const auto bad = [](auto change) {
    PlotSamples s = samples(3);
    change(s);
    return s;
  };
  const PlotSamples refused[] = {
      bad([](PlotSamples& s) { s.reception_ms.pop_back(); }),
      bad([](PlotSamples& s) { s.satellite_ms.push_back(0); }),
      bad([](PlotSamples& s) { s.values.emplace_back(3, 0.0); }),
      bad([](PlotSamples& s) { s.values[0].pop_back(); }),
      bad([](PlotSamples& s) { s.breaks = {3}; }),
  };
  for (const PlotSamples& s : refused) {
    EXPECT_THROW(store.assign(s), std::invalid_argument);
    EXPECT_THROW(store.append(s), std::invalid_argument);
    EXPECT_EQ(store.size(), 5u);
    EXPECT_EQ(store.values(0)[4], 4.5);
  }
  EXPECT_THROW(store.set_breaks({5}), std::invalid_argument);
  EXPECT_EQ(runs(store, TimeBase::reception), (decltype(runs(store, TimeBase::reception)){{0, 5}}));
}

TEST(SampleStore, GrowsRunsAcrossAppendsAsIfGivenAtOnce) {
  SampleStore store(1);
  store.assign(samples(4));
  EXPECT_EQ(runs(store, TimeBase::reception).size(), 1u);  // brought up to date before appending
  PlotSamples more = samples(3, 5, 1e6 + 4000);
  store.append(more);                            // goes on with the same line
  more = samples(3, 8, 1e6 + 9000);
  more.breaks = {0};                             // a gap before the new samples
  more.satellite_ms.clear();                     // satellite time unknown
  store.append(more);
  more = samples(2, 11, 1e6 + 12000);
  more.reception_ms[1] = kNaN;
  store.append(more);

  using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(runs(store, TimeBase::reception), (Runs{{0, 7}, {7, 11}}));
  EXPECT_EQ(runs(store, TimeBase::satellite), (Runs{{0, 7}, {10, 12}}));
  EXPECT_EQ(store.extent(TimeBase::reception), std::pair(1e6, 1e6 + 12000));
  EXPECT_EQ(store.extent(TimeBase::satellite), std::pair(1e6 - 2000, 1e6 + 11000));

  store.set_breaks({2, 9});
  EXPECT_EQ(runs(store, TimeBase::reception), (Runs{{0, 2}, {2, 9}, {9, 11}}));
}

TEST(SampleStore, FindsFramesAndMapsTimeRangesBetweenClocks) {
  SampleStore store(1);
  PlotSamples s = samples(6, 10);
  store.assign(s);
  EXPECT_EQ(store.find_frame(12), 2u);
  EXPECT_EQ(store.find_frame(99), std::nullopt);
  EXPECT_EQ(store.samples_of_frames(11, 13), (std::vector<std::size_t>{1, 2, 3}));
  // Received 1001 s to 1003 s: the satellite said 999 s to 1001 s.
  EXPECT_EQ(store.map_range(TimeBase::reception, 1001000, 1003000, TimeBase::satellite),
            std::pair(999000.0, 1001000.0));
  EXPECT_EQ(store.map_range(TimeBase::reception, 0, 1, TimeBase::satellite), std::nullopt);

  // Frames out of order (a merged capture) are found as well.
  std::swap(s.frames[0], s.frames[4]);
  store.assign(s);
  EXPECT_EQ(store.find_frame(14), 0u);
  EXPECT_EQ(store.find_frame(10), 4u);
  EXPECT_EQ(store.samples_of_frames(10, 11), (std::vector<std::size_t>{1, 4}));
}

}  // namespace
