// Cost of decoding one frame of the satellite into its label updates, into
// typed values (from its bytes, from its hex-text line, with the exact value
// texts of files), and of the number and date texts inside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture/hex_text.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/number_text.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"
#include "telemetry/decode.h"

namespace {

// Each byte is written as capture::hexa gives it, followed by a space, so the line ends in a
// space; three bytes give three texts and three spaces.
std::string hex_line(const std::vector<std::uint8_t>& bytes) {
  std::string line;
  for (auto byte : bytes) line.append(capture::hexa(byte)).push_back(' ');
  return line;
}

std::string beacon_line() {
  // 66 bytes of one fill value, with the 15 field bytes written over offsets 50 to 64; the last
  // byte keeps the fill.
  std::vector<std::uint8_t> bytes(66, 0x41);
  const std::uint8_t fields[] = {0xA0, 0x3D, 0x50, 0x60, 0x80, 0x0E, 0x05, 0x00,
                                 0xF3, 0xFD, 0x03, 0x11, 0x00, 0x02, 0x00};
  for (std::size_t i = 0; i < sizeof fields; ++i) bytes[50 + i] = fields[i];
  return hex_line(bytes);
}

void BM_DecodeFrame(benchmark::State& state) {
  const std::string time_stamp = hex_line({0, 0, 0x01, 0x78, 0x39, 0x70, 0xBC, 0xE7});
  const std::string frame = beacon_line();
  std::size_t characters = 0;
  for (auto _ : state) {
    // The callback runs once per label update; summing the lengths of those that carry a text
    // gives the loop a result to keep.
    telemetry::decode_frame(time_stamp, frame, [&](const telemetry::LabelUpdate& update) {
      characters += update.text ? update.text->size() : 0;
    });
  }
  benchmark::DoNotOptimize(characters);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFrame);

// The hex text is turned back into bytes once, so the two decode benchmarks differ only by the
// parse of the line.
std::vector<std::uint8_t> beacon_frame() {
  const std::string line = beacon_line();
  const telemetry::BeaconBytes read = telemetry::beacon_bytes(line);
  return {read.bytes().begin(), read.bytes().end()};
}

void BM_DecodeBeacon(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = beacon_frame();
  for (auto _ : state) {
    // Marks the input as seen on each pass, so the decode can't be treated as the same work done
    // once.
    benchmark::DoNotOptimize(frame.data());
    const telemetry::BeaconValues values = telemetry::decode_beacon(frame);
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeBeacon);

void BM_DecodeBeaconFromLine(benchmark::State& state) {
  const std::string line = beacon_line();
  for (auto _ : state) {
    benchmark::DoNotOptimize(line.data());
    const telemetry::BeaconBytes frame = telemetry::beacon_bytes(line);
    const telemetry::BeaconValues values = telemetry::decode_beacon(frame.bytes());
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeBeaconFromLine);

// Every field's exact value text, as a CSV row holds them.
void BM_BeaconValueTexts(benchmark::State& state) {
  const std::vector<std::uint8_t> frame = beacon_frame();
  std::string row;
  for (auto _ : state) {
    // Cleared but not shrunk, so after the first pass the row's appends reuse its capacity.
    row.clear();
    const telemetry::BeaconValues values = telemetry::decode_beacon(frame);
    // Fields and values pair by index over all kBeaconFieldCount fields.
    for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
      telemetry::append_value_text(row, telemetry::kBeaconFields[i], values[i]);
    }
    benchmark::DoNotOptimize(row.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BeaconValueTexts);

void BM_DecimalText(benchmark::State& state) {
  // Wraps from 65535 back to 0, so the raw values cycle through all 65,536 values.
  std::uint16_t raw = 0;
  std::string text;
  for (auto _ : state) {
    text.clear();
    platform::append_decimal_text(text, raw++, -3, 3, 6);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_DecimalText);

void BM_FixedPointText(benchmark::State& state) {
  std::uint16_t raw = 0;
  for (auto _ : state) {
    // The raw value times 0.001: raw 1234 gives about 1.234, so inputs run from 0 to about 65.535.
    benchmark::DoNotOptimize(platform::fixed_point_text(static_cast<long double>(raw++) * 0.001L, 6, 3));
  }
}
BENCHMARK(BM_FixedPointText);

void BM_DateTimeText(benchmark::State& state) {
  std::int64_t seconds = 1615871392;
  for (auto _ : state) {
    // One second further on each pass, so each text is of a new time.
    benchmark::DoNotOptimize(platform::date_time_text(platform::unix_to_day_count(seconds++)));
  }
}
BENCHMARK(BM_DateTimeText);

}  // namespace

BENCHMARK_MAIN();
