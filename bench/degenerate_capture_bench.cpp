// Peak memory of loading captures of the worst shapes, against their size:
// millions of empty time-stamp frames, one frame of zeros that never ends, a
// satellite frame made mostly of escapes, and realistic traffic for scale.
// Each is loaded as the window loads it (read, sort, unescape) and as the
// batch decoder loads it. Counters: peak_MB, the rise of the resident peak
// (VmHWM) during the load, and peak_per_size, that rise over the capture's size.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/decode/loaded_capture.h"
#include "bench/bench_capture.h"
#include "bench/peak_memory.h"
#include "capture/capture_reader.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/errors.h"

namespace {

constexpr std::uint64_t kMB = std::uint64_t{1} << 20;

// A capture file of `size` bytes made of `unit` repeated; removed at exit.
class RepeatedCapture {
 public:
  RepeatedCapture(const std::string& unit, std::uint64_t size) {
    path_ = (std::filesystem::temp_directory_path() / ("tapir-bench-shape-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(counter_++) + ".kss"))
                .string();
    std::string chunk;
    while (chunk.size() < kMB) chunk += unit;
    std::ofstream out(path_, std::ios::binary);
    for (std::uint64_t written = 0; written < size;) {
      const std::uint64_t n = std::min<std::uint64_t>(chunk.size() / unit.size() * unit.size(), size - written);
      out.write(chunk.data(), static_cast<std::streamsize>(n));
      written += n;
    }
    if (!out) std::abort();
  }
  ~RepeatedCapture() { std::filesystem::remove(path_); }
  RepeatedCapture(const RepeatedCapture&) = delete;
  RepeatedCapture& operator=(const RepeatedCapture&) = delete;
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

// The satellite's frame header (its source address at data byte 8), then
// escaped FEND bytes to the end: the most text for the fewest bytes.
std::string escaped_satellite_frame() {
  std::string frame = std::string("\xC0\x00", 2) + std::string(7, 'A') + "\xA8\x82\xA0\x92\xA4";
  for (int i = 0; i < 1000; ++i) frame += "\xDB\xDC";
  return frame + "\xC0";
}

const std::string& shape_path(const std::string& shape) {
  static std::map<std::string, std::unique_ptr<RepeatedCapture>> repeated;
  static std::unique_ptr<bench_support::GeneratedCapture> traffic;
  if (shape == "traffic") {
    if (!traffic) traffic = std::make_unique<bench_support::GeneratedCapture>(64 * kMB);
    return traffic->path();
  }
  auto& capture = repeated[shape];
  if (!capture) {
    if (shape == "empty_time_stamps") capture = std::make_unique<RepeatedCapture>(std::string("\xC0\x09\xC0", 3), 50'000'000);
    if (shape == "zeros") capture = std::make_unique<RepeatedCapture>(std::string(4096, '\0'), 256 * kMB);
    if (shape == "escaped_satellite") capture = std::make_unique<RepeatedCapture>(escaped_satellite_frame(), 50 * kMB);
  }
  return capture->path();
}

// Runs `load` and gives the rise of the resident peak in bytes.
double peak_rise(const std::function<void()>& load) {
  const long before_kb = bench_support::reset_peak_kb();
  load();
  return bench_support::peak_rise_bytes(before_kb);
}

void report(benchmark::State& state, const std::string& path, double peak) {
  const auto size = static_cast<double>(std::filesystem::file_size(path));
  state.counters["capture_MB"] = size / kMB;
  state.counters["peak_MB"] = peak / kMB;
  state.counters["peak_per_size"] = peak / size;
}

// As the window loads a capture: the frame lists, read and unescaped.
void BM_WindowLoad(benchmark::State& state, const std::string& shape) {
  const std::string& path = shape_path(shape);
  double peak = 0;
  for (auto _ : state) {
    peak = peak_rise([&] {
      platform::CaptureFile file(path);
      capture::FrameLists lists;
      try {
        capture::carrega(file, lists);
      } catch (const platform::IoError&) {  // a capture cut inside a frame keeps what came before
      }
      capture::restaura(lists);
      benchmark::DoNotOptimize(lists.Memo3.size());
    });
  }
  report(state, path, peak);
}

// As the batch decoder loads a capture, captions included.
void BM_BatchLoad(benchmark::State& state, const std::string& shape) {
  const std::string& path = shape_path(shape);
  double peak = 0;
  for (auto _ : state) {
    peak = peak_rise([&] {
      const decode_cli::LoadedCapture loaded = decode_cli::load_capture(path, path);
      benchmark::DoNotOptimize(loaded.lists.frame_count);
    });
  }
  report(state, path, peak);
}

constexpr const char* kShapes[] = {"empty_time_stamps", "zeros", "escaped_satellite", "traffic"};

}  // namespace

int main(int argc, char** argv) {
  for (const char* shape : kShapes) {
    for (const auto& [name, load] : {std::pair{"BM_WindowLoad/", &BM_WindowLoad}, std::pair{"BM_BatchLoad/", &BM_BatchLoad}}) {
      benchmark::RegisterBenchmark((std::string(name) + shape).c_str(), load, std::string(shape))
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(2);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
