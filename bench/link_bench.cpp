// The live link: how fast the KISS deframer and the AGWPE parser take a
// stream, what one recorded frame costs, and how long a frame takes from the
// TNC's socket write to the client's frameReceived signal over loopback.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "link/protocol/agw_parser.h"
#include "link/protocol/kiss_deframer.h"
#include "link/protocol/kiss_recorder.h"
#include "link/tnc_client.h"
#include "tests/support/qt_application.h"
#include "tools/kss_generator/kss_generator.h"

namespace {

// Realistic traffic: the satellite's beacons, other stations, time stamps.
const std::string& kiss_stream() {
  // Built once on first use: generate_traffic hands its output to the callback in pieces, which
  // are appended here, and later benchmarks reuse the same string.
  static const std::string stream = [] {
    std::string out;
    kss_generator::generate_traffic(8 << 20, 7, [&](std::string_view bytes) { out += bytes; });
    return out;
  }();
  return stream;
}

// A view over the string's own bytes with nothing copied, so the span is valid only while the text
// lives; the streams viewed here are static or outlive their loops.
std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void BM_KissDeframer(benchmark::State& state) {
  const std::string& stream = kiss_stream();
  static live::KissDeframer deframer;
  std::size_t frames = 0;
  for (auto _ : state) {
    // Reset at the start of each pass, so a frame left half read at the end of the previous pass
    // can't carry over into the next.
    deframer = live::KissDeframer{};
    std::span<const std::uint8_t> input = as_bytes(stream);
    while (live::next_kiss_frame(deframer, input)) ++frames;
  }
  benchmark::DoNotOptimize(frames);
  // Throughput counts the whole stream once per iteration, while frames keeps summing over all of
  // them.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_KissDeframer)->Unit(benchmark::kMillisecond);

void BM_AgwParser(benchmark::State& state) {
  // The same frames as 'K' messages.
  std::string stream;
  {
    live::KissDeframer deframer;
    std::span<const std::uint8_t> input = as_bytes(kiss_stream());
    while (const auto frame = live::next_kiss_frame(deframer, input)) {
      live::AgwHeader header;
      header.kind = 'K';
      // The data length counts the zero byte appended before the AX.25 bytes: a frame of 20 bytes
      // gives 21.
      header.data_length = static_cast<std::uint32_t>(frame->ax25.size() + 1);
      const auto bytes = live::encode_agw_header(header);
      stream.append(bytes.begin(), bytes.end());
      stream += '\0';
      stream.append(frame->ax25.begin(), frame->ax25.end());
    }
  }
  static live::AgwParser parser;
  std::size_t frames = 0;
  for (auto _ : state) {
    parser = live::AgwParser{};
    std::span<const std::uint8_t> input = as_bytes(stream);
    for (;;) {
      const live::AgwStep step = live::next_agw_message(parser, input);
      // The pass ends at the first step that gives no whole message.
      if (step.status != live::AgwStatus::message) break;
      // Counts only the messages from which a raw frame comes out.
      frames += live::agw_raw_frame(parser, step.message).has_value();
    }
  }
  benchmark::DoNotOptimize(frames);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_AgwParser)->Unit(benchmark::kMillisecond);

// One beacon appended to a recording: a write(2) of its record.
void BM_RecordFrame(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "tapir-link-bench.kss";
  // Starting from no file means the recording holds only this run's records.
  std::filesystem::remove(path);
  live::KissRecorder recorder;
  // open and append report failure as a true result, so a true result skips the benchmark.
  if (recorder.open(path.string())) {
    state.SkipWithError("cannot open the recording");
    return;
  }
  kss_generator::Beacon beacon;
  beacon.message = "HELLO FROM ORBIT";
  const kss_generator::Bytes frame = kss_generator::beacon_frame(beacon);
  // Pre-incremented below, so every record gets a stamp one above the last.
  std::int64_t now = 1'700'000'000'000;
  for (auto _ : state) {
    if (recorder.append(++now, frame)) state.SkipWithError("write failed");
  }
  recorder.close();
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFrame);

// From the TNC's write of one KISS frame to the client's signal, both in this
// thread's event loop over 127.0.0.1.
void BM_DeliveryOverLoopback(benchmark::State& state) {
  test_support::qt_application<QCoreApplication>("link_bench");
  QTcpServer server;
  // Port 0 lets the system choose a free port, which serverPort reads back for the client.
  server.listen(QHostAddress::LocalHost, 0);
  live::TncClient client({live::TncProtocol::kiss, QStringLiteral("127.0.0.1"), server.serverPort()});
  QEventLoop loop;
  QObject::connect(&client, &live::TncClient::frameReceived, &loop, &QEventLoop::quit);
  // Only the connected phase ends the wait; other status changes keep the loop running.
  QObject::connect(&client, &live::TncClient::statusChanged, &loop, [&] {
    if (client.status().phase == live::ConnectionStatus::Phase::connected) loop.quit();
  });
  client.start();
  loop.exec();
  // The connection may already be pending once the loop has returned; otherwise this waits up to
  // five seconds for it.
  if (!server.hasPendingConnections() && !server.waitForNewConnection(5000)) {
    state.SkipWithError("no connection");
    return;
  }
  QTcpSocket* tnc = server.nextPendingConnection();
  std::string record;
  kss_generator::append_kiss_frame(record, 0x00, kss_generator::beacon_frame({}));
  for (auto _ : state) {
    tnc->write(record.data(), static_cast<qint64>(record.size()));
    tnc->flush();
    // Returns when frameReceived quits the loop, so the timed span runs from the write to the
    // signal.
    loop.exec();
  }
  client.stop();
  state.SetItemsProcessed(state.iterations());
}
// Wall time is measured, as most of each iteration is spent waiting in the event loop.
BENCHMARK(BM_DeliveryOverLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
