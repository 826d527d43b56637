// Reducing samples to what a view of pixel columns shows: exact results on
// small cases, and on large random ones the promises every view must keep.

#include "station/plot/line_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using station::DrawnPoint;
using station::LineRuns;
using station::LineView;
using station::ReducedLine;
using station::SampleRun;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Samples {
  std::vector<double> x, y;
  std::vector<std::size_t> breaks;
};

std::vector<SampleRun> runs_of(const Samples& s) {
  LineRuns runs;
  runs.update(s.x, s.breaks);
  return runs.runs();
}

ReducedLine reduce(const Samples& s, const LineView& view,
                   std::size_t max_pieces = std::numeric_limits<std::size_t>::max()) {
  ReducedLine out;
  const auto runs = runs_of(s);
  station::reduce_line(s.x, s.y, runs, view, max_pieces, out);
  return out;
}

std::vector<std::vector<std::size_t>> pieces(const ReducedLine& line) {
  std::vector<std::vector<std::size_t>> out;
  for (std::size_t i = 0; i < line.piece_count(); ++i) {
    out.emplace_back();
    for (const DrawnPoint& p : line.piece(i)) out.back().push_back(p.sample);
  }
  return out;
}

std::vector<std::size_t> dots(const ReducedLine& line) {
  std::vector<std::size_t> out;
  for (const DrawnPoint& p : line.dots) out.push_back(p.sample);
  return out;
}

using Pieces = std::vector<std::vector<std::size_t>>;
using Indices = std::vector<std::size_t>;

// Ten samples over three columns of 10/3 each: 0-3, 4-6, 7-9.
const std::vector<double> kTenX = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<double> kTenY = {5, 1, 9, 3, 4, 4, 4, 2, 8, 6};
const LineView kTenView{0, 10, 3};

TEST(LineReduction, KeepsFirstLowestHighestAndLastOfEachColumn) {
  const ReducedLine line = reduce({kTenX, kTenY, {}}, kTenView);
  EXPECT_EQ(pieces(line), (Pieces{{0, 1, 2, 3, 4, 6, 7, 8, 9}}));
  EXPECT_TRUE(line.dots.empty());
  EXPECT_TRUE(line.has_values);
  EXPECT_EQ(line.low, 1);
  EXPECT_EQ(line.high, 9);
}

TEST(LineReduction, BreaksTheLineAtGapsMissingValuesAndClocksSetBack) {
  struct Case {
    const char* what;
    Samples samples;
    Pieces pieces;
    Indices dots;
  };
  std::vector<double> back = kTenX;
  back[5] = 0.5;  // the clock goes back at sample 5, in column 0
  std::vector<double> missing_value = kTenY;
  missing_value[5] = kNaN;
  std::vector<double> missing_time = kTenX;
  missing_time[5] = kNaN;
  const Case cases[] = {
      {"a gap", {kTenX, kTenY, {5}}, {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}, {}},
      {"a value missing", {kTenX, missing_value, {}}, {{0, 1, 2, 3, 4}, {6, 7, 8, 9}}, {}},
      {"a time missing", {missing_time, kTenY, {}}, {{0, 1, 2, 3, 4}, {6, 7, 8, 9}}, {}},
      {"the clock set back", {back, kTenY, {}}, {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}}, {}},
      // Sample 4 alone between two gaps, and samples 0 to 3 all in column 0:
      // nothing to join, so dots (the lowest and highest of each column).
      {"a lone sample", {kTenX, kTenY, {4, 5}}, {{5, 6, 7, 8, 9}}, {1, 2, 4}},
      // Everything cut apart: the lowest and highest of each column as dots.
      {"every sample alone",
       {kTenX, kTenY, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
       {},
       {1, 2, 4, 7, 8}},
  };
  for (const Case& c : cases) {
    const ReducedLine line = reduce(c.samples, kTenView);
    EXPECT_EQ(pieces(line), c.pieces) << c.what;
    EXPECT_EQ(dots(line), c.dots) << c.what;
  }
}

TEST(LineReduction, CarriesLinesOnToTheEdgesCutJustOutsideTheView) {
  // Zoomed in between two samples: one line across the whole view.
  const Samples two{{0, 10}, {0, 10}, {}};
  const ReducedLine line = reduce(two, {4, 6, 10});
  ASSERT_EQ(line.piece_count(), 1u);
  const auto piece = line.piece(0);
  ASSERT_EQ(piece.size(), 2u);
  EXPECT_TRUE(piece[0].clipped && piece[1].clipped);
  EXPECT_EQ(piece[0].sample, 0u);
  EXPECT_EQ(piece[1].sample, 1u);
  EXPECT_NEAR(piece[0].x, 3.8, 1e-9);  // one column (0.2) beyond the edge
  EXPECT_NEAR(piece[0].y, 3.8, 1e-9);  // on the segment
  EXPECT_NEAR(piece[1].x, 6.2, 1e-9);
  EXPECT_NEAR(piece[1].y, 6.2, 1e-9);
  EXPECT_FALSE(line.has_values);  // no sample inside

  // A run wholly outside the view draws nothing; a near neighbour is not moved.
  const ReducedLine beside = reduce({{0, 1, 20, 21}, {1, 2, 3, 4}, {2}}, {5, 10, 5});
  EXPECT_TRUE(beside.points.empty());
  EXPECT_TRUE(beside.dots.empty());
  const ReducedLine near = reduce({{4.5, 5.5}, {1, 2}, {}}, {5, 10, 5});
  ASSERT_EQ(near.piece_count(), 1u);
  EXPECT_FALSE(near.piece(0)[0].clipped);
  EXPECT_EQ(near.piece(0)[0].x, 4.5);
}

TEST(LineReduction, DrawsOnlyTheWidestPiecesAsLinesAndTheRestAsDots) {
  // Pieces of 2, 6 and 3 columns (one sample per column).
  const Samples s{{0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2, 8}};
  const ReducedLine line = reduce(s, {0, 13, 13}, 2);
  EXPECT_EQ(pieces(line), (Pieces{{2, 3, 4, 5, 6, 7}, {8, 9, 10}}));
  EXPECT_EQ(dots(line), (Indices{0, 1}));
}

TEST(LineRuns, TakeSamplesInAnyChunksAlike) {
  std::mt19937 random(7);
  std::vector<double> x;
  double t = 0;
  for (int i = 0; i < 500; ++i) {
    t += random() % 5 == 0 ? -3 : 1;  // now and then the clock goes back
    x.push_back(random() % 37 == 0 ? kNaN : t);
  }
  const std::vector<std::size_t> breaks = {3, 50, 51, 52, 260, 499};
  LineRuns whole;
  whole.update(x, breaks);
  for (const std::size_t chunk : {1u, 7u, 137u}) {
    LineRuns pieces;
    for (std::size_t end = 0; end < x.size();) {
      end = std::min(end + chunk, x.size());
      pieces.update(std::span(x).first(end), breaks);
    }
    ASSERT_EQ(pieces.runs().size(), whole.runs().size()) << chunk;
    for (std::size_t i = 0; i < whole.runs().size(); ++i) {
      EXPECT_EQ(pieces.runs()[i].begin, whole.runs()[i].begin);
      EXPECT_EQ(pieces.runs()[i].end, whole.runs()[i].end);
    }
  }
}

// ---- Large random data: the promises ----

struct Column {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
};

Samples random_samples(unsigned seed, std::size_t n) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-1, 1);
  Samples s;
  double t = 1.7e12;
  for (std::size_t i = 0; i < n; ++i) {
    t += 1000 + (random() % 200 == 0 ? 3.6e6 : 0) - (random() % 5000 == 0 ? 5e6 : 0);
    s.x.push_back(random() % 3000 == 0 ? kNaN : t);
    double y = 3.9 + 0.2 * std::sin(static_cast<double>(i) / 500) + 0.01 * noise(random);
    if (random() % 997 == 0) y += 2 * noise(random);  // spikes
    s.y.push_back(random() % 1500 == 0 ? kNaN : y);
    if (random() % 400 == 0) s.breaks.push_back(i);
  }
  return s;
}

// Every view keeps, of each pixel column, the lowest and highest value drawn
// there; every line runs from the first to the last sample of its stretch
// and joins only neighbours with no gap between them.
void expect_faithful(const Samples& s, const LineView& view, std::size_t max_pieces) {
  const auto runs = runs_of(s);
  ReducedLine line;
  station::reduce_line(s.x, s.y, runs, view, max_pieces, line);
  const double scale = view.columns / (view.to - view.from);
  auto column_of = [&](double x) { return std::min(static_cast<int>((x - view.from) * scale), view.columns - 1); };

  std::map<int, Column> expected;
  std::vector<int> run_of(s.x.size(), -1);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = runs[r].begin; i < runs[r].end; ++i) {
      run_of[i] = static_cast<int>(r);
      if (std::isnan(s.y[i]) || s.x[i] < view.from || s.x[i] > view.to) continue;
      Column& c = expected[column_of(s.x[i])];
      c.low = std::min(c.low, s.y[i]);
      c.high = std::max(c.high, s.y[i]);
    }
  }

  std::map<int, Column> drawn;
  auto note = [&](const DrawnPoint& p) {
    if (p.clipped || p.x < view.from || p.x > view.to) return;
    EXPECT_EQ(p.x, s.x[p.sample]);
    EXPECT_EQ(p.y, s.y[p.sample]);
    Column& c = drawn[column_of(p.x)];
    c.low = std::min(c.low, p.y);
    c.high = std::max(c.high, p.y);
  };
  auto any_column_of = [&](double x) {
    return x < view.from ? -1 : x > view.to ? view.columns : column_of(x);
  };
  EXPECT_LE(line.piece_count(), max_pieces);
  for (std::size_t k = 0; k < line.piece_count(); ++k) {
    const auto piece = line.piece(k);
    ASSERT_GE(piece.size(), 2u);
    // A few points per column, however many samples it holds.
    std::set<int> columns;
    for (const DrawnPoint& p : piece) columns.insert(any_column_of(s.x[p.sample]));
    EXPECT_LE(piece.size(), 4 * columns.size());
    for (std::size_t j = 0; j < piece.size(); ++j) {
      note(piece[j]);
      if (j == 0) continue;
      const std::size_t a = piece[j - 1].sample, b = piece[j].sample;
      ASSERT_LT(a, b);
      ASSERT_EQ(run_of[a], run_of[b]) << "a line joins samples " << a << " and " << b << " across a gap";
      for (std::size_t i = a + 1; i < b; ++i) ASSERT_FALSE(std::isnan(s.y[i])) << "joined across a missing value";
    }
    // The piece starts at its stretch's first sample in view (or the one just
    // before), and ends likewise.
    const std::size_t first = piece.front().sample, last = piece.back().sample;
    const SampleRun& run = runs[static_cast<std::size_t>(run_of[first])];
    if (first > run.begin && !std::isnan(s.y[first - 1])) {
      EXPECT_LT(s.x[first], view.from);
    }
    if (last + 1 < run.end && !std::isnan(s.y[last + 1])) {
      EXPECT_GT(s.x[last], view.to);
    }
  }
  for (const DrawnPoint& p : line.dots) note(p);
  EXPECT_EQ(drawn.size(), expected.size());
  for (const auto& [column, c] : expected) {
    EXPECT_EQ(drawn[column].low, c.low) << "column " << column;
    EXPECT_EQ(drawn[column].high, c.high) << "column " << column;
  }
  EXPECT_LE(line.dots.size(), 2 * static_cast<std::size_t>(view.columns));
}

TEST(LineReduction, KeepsItsPromisesOnLargeRandomData) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    const Samples s = random_samples(seed, 60000);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const double x : s.x) {
      if (std::isfinite(x)) low = std::min(low, x), high = std::max(high, x);
    }
    std::mt19937 random(seed);
    expect_faithful(s, {low, high, 1600}, 64);
    expect_faithful(s, {low, high, 300}, 5);
    for (int zoom = 0; zoom < 4; ++zoom) {
      const double a = low + (high - low) * (random() % 1000) / 1000.0;
      const double width = (high - low) / std::pow(10.0, 1 + zoom);
      expect_faithful(s, {a, a + width, 1 + static_cast<int>(random() % 2000)}, 64);
    }
  }
}

TEST(LineMarks, KeepTheLowestAndHighestChosenSampleOfEachColumn) {
  std::vector<DrawnPoint> marks;
  station::reduce_marks(kTenX, kTenY, Indices{9, 0, 1, 2, 5, 42}, kTenView, marks);
  Indices samples;
  for (const DrawnPoint& p : marks) samples.push_back(p.sample);
  EXPECT_EQ(samples, (Indices{1, 2, 5, 9}));
}

}  // namespace
