// The batch decoder on a generated 64 MB capture, in bytes per second of
// capture input: the whole command in each format with its output thrown
// away, against the load it is built on (read, sort, unescape, as the window
// loads) and against reading the frames alone.

#include <benchmark/benchmark.h>

#include <QString>
#include <ostream>
#include <streambuf>

#include "app/decode/decode_command.h"
#include "bench/bench_capture.h"
#include "capture/capture_reader.h"
#include "capture/kiss_frame_reader.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"

namespace {

constexpr std::uint64_t kCaptureSize = std::uint64_t{64} << 20;

const bench_support::GeneratedCapture& capture_64m() {
  static const bench_support::GeneratedCapture capture(kCaptureSize);
  return capture;
}

class NullBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void report_bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * capture_64m().size()));
  state.counters["capture_MB"] = static_cast<double>(capture_64m().size()) / (1 << 20);
}

// What the text and JSONL formats start from.
void BM_LoadAlone(benchmark::State& state) {
  for (auto _ : state) {
    capture::FrameLists lists;
    platform::CaptureFile file(capture_64m().path());
    capture::carrega(file, lists);
    capture::restaura(lists);
    benchmark::DoNotOptimize(lists.frame_count);
  }
  report_bytes(state);
}

// What the csv format starts from.
void BM_FramesAlone(benchmark::State& state) {
  for (auto _ : state) {
    platform::CaptureFile file(capture_64m().path());
    capture::KissFrameReader reader(file);
    capture::KissFrame frame;
    while (reader.next(frame)) benchmark::DoNotOptimize(frame.bytes.data());
  }
  report_bytes(state);
}

void BM_Decode(benchmark::State& state, const char* format) {
  const QString path = QString::fromStdString(capture_64m().path());
  NullBuffer discard;
  std::ostream out(&discard);
  std::ostream err(&discard);
  for (auto _ : state) {
    if (decode_cli::run_decode_command({"tapir1-decode", "--format", format, path}, out, err) != 0) {
      state.SkipWithError("the capture did not decode");
    }
  }
  report_bytes(state);
}

BENCHMARK(BM_LoadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, csv, "csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, jsonl, "jsonl")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
