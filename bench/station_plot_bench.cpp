// The station's telemetry plot over a long capture: 640,000 frames (about a
// 64 MB capture), three series, in a plot area about 1,600 pixels wide, on
// the offscreen platform. What a load costs (all samples replaced and
// drawn again), what a zoom costs, painting, and one tick of live frames.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

#include "station/plot/line_reduction.h"
#include "station/plot/telemetry_plot.h"
#include "tests/support/qt_application.h"

namespace {

QApplication& offscreen_application() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return test_support::qt_application<QApplication>("station_plot_bench");
}

constexpr int kFrames = 640000;
constexpr double kStart = 1714564800000.0;  // 2024-05-01 12:00 UTC

// Passes of 60 beacons 10 s apart, 90 minutes from one pass to the next, a
// beacon lost now and then (a gap); noisy telemetry with rare spikes.
station::PlotSamples passes(std::int64_t first_frame, int count) {
  std::mt19937 random(static_cast<unsigned>(first_frame));
  std::normal_distribution<double> noise(0, 1);
  station::PlotSamples s;
  s.values.resize(3);
  for (int i = 0; i < count; ++i) {
    const std::int64_t frame = first_frame + i;
    const double pass = std::floor(static_cast<double>(frame) / 60);
    const double t = kStart + pass * 90 * 60e3 + static_cast<double>(frame % 60) * 10e3;
    s.frames.push_back(frame);
    s.reception_ms.push_back(t);
    s.satellite_ms.push_back(t - 2500);
    s.values[0].push_back(3.9 + 0.1 * std::sin(static_cast<double>(frame) / 900) + 0.005 * noise(random));
    s.values[1].push_back(-300 + 40 * noise(random) + (random() % 5000 == 0 ? 900 : 0));
    s.values[2].push_back(15 + 10 * std::sin(static_cast<double>(frame) / 3000) + 0.2 * noise(random));
    if (frame % 60 == 0 || random() % 200 == 0) s.breaks.push_back(static_cast<std::size_t>(i));
  }
  return s;
}

const station::PlotSamples& capture() {
  static const station::PlotSamples samples = passes(0, kFrames);
  return samples;
}

std::unique_ptr<station::TelemetryPlot> shown_plot() {
  offscreen_application();
  auto plot = std::make_unique<station::TelemetryPlot>();
  plot->setSeries({{"Battery voltage", "V", {}, 3}, {"Current", "mA", {}, 0}, {"Temperature", "°C", {}, 1}});
  plot->resize(1780, 700);  // the axes take the rest of the 1,600 pixels
  plot->show();
  QCoreApplication::processEvents();
  plot->setSamples(capture());
  QCoreApplication::processEvents();
  plot->flush();
  return plot;
}

// The plot area's width, from where the first and last frames are drawn.
double columns(station::TelemetryPlot& plot) {
  const auto first = plot.valuePosition(0, 0), last = plot.valuePosition(0, kFrames - 1);
  return first && last ? (last->x() - first->x()) / 0.98 : 0;
}

void BM_ReduceOneSeries(benchmark::State& state) {
  const auto& s = capture();
  station::LineRuns runs;
  runs.update(s.reception_ms, s.breaks);
  const double span = s.reception_ms.back() - s.reception_ms.front();
  const station::LineView view{s.reception_ms.front(), s.reception_ms.front() + span / static_cast<double>(state.range(0)), 1600};
  station::ReducedLine line;
  for (auto _ : state) {
    station::reduce_line(s.reception_ms, s.values[1], runs.runs(), view, 64, line);
    benchmark::DoNotOptimize(line.points.data());
  }
  state.counters["points"] = static_cast<double>(line.points.size() + line.dots.size());
  state.counters["pieces"] = static_cast<double>(line.piece_count());
  state.SetItemsProcessed(state.iterations() * kFrames / state.range(0));
}
BENCHMARK(BM_ReduceOneSeries)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// A capture loaded: every sample of the three series replaced, reduced and
// handed to Qt Charts.
void BM_ReplaceThreeSeries(benchmark::State& state) {
  auto plot = shown_plot();
  for (auto _ : state) {
    state.PauseTiming();
    station::PlotSamples copy = capture();
    state.ResumeTiming();
    plot->setSamples(std::move(copy));
    plot->flush();
  }
  state.counters["columns"] = columns(*plot);
  state.SetItemsProcessed(state.iterations() * kFrames * 3);
}
BENCHMARK(BM_ReplaceThreeSeries)->Unit(benchmark::kMillisecond);

// A wheel notch: the view changes, all three series reduced and replaced again.
void BM_ZoomThreeSeries(benchmark::State& state) {
  auto plot = shown_plot();
  const auto [from, to] = plot->fullRange();
  bool in = false;
  for (auto _ : state) {
    in = !in;
    if (in) {
      plot->zoomToRange(from + (to - from) * 0.3, from + (to - from) * 0.35);
    } else {
      plot->resetZoom();
    }
    plot->flush();
  }
}
BENCHMARK(BM_ZoomThreeSeries)->Unit(benchmark::kMillisecond);

// Painting what was handed over, at the plot's size.
void BM_PaintThreeSeries(benchmark::State& state) {
  auto plot = shown_plot();
  QImage image(plot->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    plot->render(&painter);
  }
}
BENCHMARK(BM_PaintThreeSeries)->Unit(benchmark::kMillisecond);

// One refresh tick of live reception: a few frames appended (one by one)
// to the long capture, then drawn.
void BM_LiveAppendTick(benchmark::State& state) {
  auto plot = shown_plot();
  plot->setRefreshInterval(60 * 60 * 1000);  // the tick is flush() here
  std::int64_t next = kFrames;
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) plot->appendSamples(passes(next++, 1));
    plot->flush();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LiveAppendTick)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  offscreen_application();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
