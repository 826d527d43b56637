// Opening a long capture in the station window: a 64 MB capture of realistic
// traffic (about 330,000 beacons of the satellite among 1,000,000 frames) and
// one of 100 MB (500,000 beacons), read into the frame table's model with the
// plot's samples, and the same in the whole window on the offscreen platform.
// Besides the time, each reports the peak resident memory that one opening
// adds, against the capture's size: run one benchmark per process
// (--benchmark_filter) for that figure, as memory freed by one run is
// reused by the next without showing in its peak.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSignalSpy>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/station/station_window.h"
#include "bench/bench_capture.h"
#include "bench/peak_memory.h"
#include "station/frames/capture_index.h"
#include "station/frames/capture_insight.h"
#include "station/table/frame_table_model.h"
#include "station/table/plot_feed.h"
#include "telemetry/beacon_layout.h"
#include "tests/support/qt_application.h"

namespace {

QApplication& offscreen_application() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return test_support::qt_application<QApplication>("station_open_bench");
}

// The capture of `megabytes` MB, made once (about 200 bytes of traffic per
// beacon of the satellite, its time stamp and other stations' frames included).
const bench_support::GeneratedCapture& capture_of(std::int64_t megabytes) {
  static std::map<std::int64_t, std::unique_ptr<bench_support::GeneratedCapture>> captures;
  auto& capture = captures[megabytes];
  if (!capture) capture = std::make_unique<bench_support::GeneratedCapture>(std::uint64_t(megabytes) << 20);
  return *capture;
}

void report_peak(benchmark::State& state, long before_kb, std::uint64_t capture_size) {
  const double peak = bench_support::peak_rise_bytes(before_kb);
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["peak_x_capture"] = peak / static_cast<double>(capture_size);
  state.counters["capture_MB"] = static_cast<double>(capture_size) / 1e6;
}

void BM_OpenIntoModel(benchmark::State& state) {
  offscreen_application();
  const auto& capture = capture_of(state.range(0));
  station::FrameTableModel model;
  const long before_kb = bench_support::reset_peak_kb();
  std::size_t beacons = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    auto index = std::make_shared<station::CaptureIndex>(station::read_capture_index(capture.path()));
    station::PlotSamples samples = station::plot_samples(*index);
    model.setCapture(index);
    model.sort(0, Qt::AscendingOrder);  // what the view asks at first
    beacons = index->satellite_count();
    frames = index->frame_count();
    benchmark::DoNotOptimize(samples.frames.data());
    model.setCapture(nullptr);
  }
  report_peak(state, before_kb, capture.size());
  state.counters["beacons"] = static_cast<double>(beacons);
  state.counters["frames"] = static_cast<double>(frames);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * capture.size()));
}
BENCHMARK(BM_OpenIntoModel)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The passes, beacon gaps and duplicates of an open capture: what opening
// adds for the pass list, and what a new silence threshold costs.
void BM_AnalysePasses(benchmark::State& state) {
  const auto& capture = capture_of(state.range(0));
  const station::CaptureIndex index = station::read_capture_index(capture.path());
  const long before_kb = bench_support::reset_peak_kb();
  std::size_t passes = 0;
  for (auto _ : state) {
    const telemetry::CaptureInsight insight = station::analyse_capture(index, {});
    passes = insight.passes.size();
    benchmark::DoNotOptimize(insight.gaps.data());
  }
  report_peak(state, before_kb, capture.size());
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["beacons"] = static_cast<double>(index.satellite_count());
}
BENCHMARK(BM_AnalysePasses)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on a heading and a filter typed, over the beacons of the capture.
void BM_SortAndFilter(benchmark::State& state) {
  offscreen_application();
  const auto& capture = capture_of(64);
  station::FrameTableModel model;
  model.setCapture(std::make_shared<station::CaptureIndex>(station::read_capture_index(capture.path())));
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    if (column >= 0) {
      model.sort(model.fieldColumn(static_cast<std::size_t>(column)), Qt::DescendingOrder);
    } else {
      model.setFilter({QStringLiteral("tapir1"), std::nullopt});
      model.setFilter({});
    }
  }
  state.counters["rows"] = static_cast<double>(model.rowCount());
}
BENCHMARK(BM_SortAndFilter)
    ->Arg(static_cast<int>(telemetry::beacon_field_index("temperature_c")))
    ->Arg(static_cast<int>(telemetry::beacon_field_index("message")))
    ->Arg(-1)  // a message filter set and cleared
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What the user waits for: from Open to the table, details and plots shown,
// in a new window each time (opening over an open capture keeps the old one
// until the new one is read: for a moment, both are in memory).
void BM_OpenInWindow(benchmark::State& state) {
  offscreen_application();
  const auto& capture = capture_of(state.range(0));
  long before_kb = 0;
  std::unique_ptr<station_app::StationWindow> shown;
  for (auto _ : state) {
    state.PauseTiming();
    shown.reset();
    auto window_owner = std::make_unique<station_app::StationWindow>();
    station_app::StationWindow& window = *window_owner;
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
    before_kb = bench_support::reset_peak_kb();
    state.ResumeTiming();
    QSignalSpy opened(&window, &station_app::StationWindow::captureOpened);
    window.openCapture(QString::fromStdString(capture.path()));
    if (!opened.wait(60000) || !opened.front().front().toBool()) state.SkipWithError("not opened");
    QApplication::processEvents();  // the first paint of table and plots
    state.PauseTiming();
    report_peak(state, before_kb, capture.size());
    state.counters["beacons"] = static_cast<double>(window.model()->rowCount());
    shown = std::move(window_owner);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenInWindow)->Arg(64)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
