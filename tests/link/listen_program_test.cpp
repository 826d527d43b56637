// tapir1-decode --listen as a program: with the real Dire Wolf fed the audio
// of known beacons it prints each of them within a second of the TNC
// delivering it, exactly as decoding its recording prints them afterwards;
// against a scripted TNC it reconnects after a restart, shares the
// satellite's frames with a SiDS server, and a kill -9 leaves a recording
// whose frames all load.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "link/tnc_client.h"
#include "tests/link/direwolf.h"
#include "tests/link/listener_process.h"
#include "tests/link/recording.h"
#include "tests/link/scripted_tnc.h"
#include "tests/link/sids_server.h"
#include "tests/link/stream_fixture.h"
#include "tools/modulator/modulator.h"

namespace {

using namespace std::chrono_literals;
using link_test::Listener;
using link_test::wait_until;
using Phase = live::ConnectionStatus::Phase;

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string kiss_address(quint16 port) { return "kiss://127.0.0.1:" + std::to_string(port); }

TEST(ListenProgram, PrintsEachBeaconFromDireWolfWithinASecondAndItsRecordingPrintsTheSame) {
  link_test::application();
  test_support::TempDir dir;
  const auto ports = link_test::free_ports();
  link_test::DireWolf tnc(dir, 1200, ports);
  ASSERT_TRUE(tnc.start()) << link_test::kDireWolfMissing << "\n" << tnc.log();

  // A client of the test's own sees when the TNC delivers each frame.
  QElapsedTimer clock;
  clock.start();
  live::TncClient witness({live::TncProtocol::kiss, QStringLiteral("127.0.0.1"), ports.kiss});
  std::vector<qint64> delivered;
  QObject::connect(&witness, &live::TncClient::frameReceived, [&](const live::LiveFrame&) {
    delivered.push_back(clock.elapsed());
  });
  witness.start();
  const QString recording = QString::fromStdString(dir.file("live.kss"));
  Listener listener({QString::fromStdString(kiss_address(ports.kiss)), "--record", recording, "--format", "csv"},
                    clock);
  ASSERT_TRUE(wait_until([&] { return witness.status().phase == Phase::connected && listener.said("connected to"); }))
      << listener.err();

  // Three beacons, escapes in their telemetry, then another station's frame.
  const std::vector<std::string> frames = {stream_fixture::escaped_beacon(0xC0DB), fixture::beacon_bytes({}),
                                           stream_fixture::escaped_beacon(0xDBC0),
                                           stream_fixture::other_station("not for us")};
  modulator::Modulator modulator(modulator::Modem::afsk1200);
  std::vector<std::int16_t> audio;
  for (const std::string& frame : frames) {
    modulator::Modulator::silence(300, audio);  // the frames come apart in time
    modulator.frame(stream_fixture::bytes_of(frame), audio);
  }
  modulator::Modulator::silence(200, audio);
  tnc.feed(audio);
  const std::size_t beacons = 3;
  ASSERT_TRUE(wait_until([&] { return delivered.size() == frames.size() && listener.lines() == 1 + beacons; }))
      << delivered.size() << " delivered, output:\n" << listener.out() << listener.err() << tnc.log();
  link_test::run_for(300ms);  // time enough for the other station's frame to show, were it printed
  ASSERT_EQ(listener.lines(), 1 + beacons) << listener.out();

  // The header at once, then each beacon's row soon after the TNC gave it.
  ASSERT_LT(listener.line_times()[0], delivered[0]);
  qint64 slowest = 0;
  for (std::size_t i = 0; i < beacons; ++i) {
    const qint64 delay = listener.line_times()[1 + i] - delivered[i];
    EXPECT_LT(delay, 1000) << "beacon " << i;
    slowest = std::max(slowest, delay);
  }
  ::testing::Test::RecordProperty("slowest_record_after_delivery_ms", static_cast<int>(slowest));

  // SIGTERM ends it well, the recording closed.
  EXPECT_EQ(listener.stop(), 0) << listener.err();
  EXPECT_EQ(listener.said("stopped; 4 frames so far, 3 printed, 4 recorded"), 1u) << listener.err();
  EXPECT_EQ(tnc.finish(), 0);

  // Decoding the recording prints the very same rows, reception dates included.
  int status = -1;
  const std::string decoded = link_test::decode_files({"--format", "csv", recording}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(decoded, listener.out());
  const std::vector<std::string> rows = split_lines(decoded);
  ASSERT_EQ(rows.size(), 1 + beacons);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::string after_number = rows[i].substr(recording.size() + 1 + std::to_string(i).size() + 1);
    EXPECT_NE(after_number.front(), ',') << "no reception date: " << rows[i];
  }
}

TEST(ListenProgram, ReconnectsAfterTheTncRestartsSharesBeaconsAndAKilledRunLeavesARecordingThatLoads) {
  test_support::TempDir dir;
  link_test::ScriptedTnc tnc;
  link_test::SidsServer sids({"400:frame: invalid hex", "201"});
  ASSERT_TRUE(sids.started()) << "Python 3 is needed for the test's SiDS server (./run installs it)";
  QElapsedTimer clock;
  clock.start();
  const std::string recording = dir.file("cut.kss");
  Listener listener({QString::fromStdString(kiss_address(tnc.port())), "--record", QString::fromStdString(recording),
                     "--format", "jsonl", "--all-frames", "--sids", sids.url().toString(), "--norad", "99999",
                     "--callsign", "N0CALL", "--lat", "58.38", "--lon", "24.73"},
                    clock);
  ASSERT_TRUE(tnc.wait_for_client()) << listener.err();

  // Byte by byte, then with garbage before it: a beacon and another station's frame.
  tnc.send(fixture::data_frame(stream_fixture::escaped_beacon(1)), 1);
  tnc.send("noise" + fixture::data_frame(stream_fixture::other_station("\xC0\xDB")));
  ASSERT_TRUE(wait_until([&] { return listener.lines() == 2; })) << listener.out() << listener.err();

  // The TNC goes away and comes back on its port: the listener finds it again and says so.
  const quint16 port = tnc.port();
  tnc.stop();
  ASSERT_TRUE(wait_until([&] { return listener.said("reconnecting to " + kiss_address(port) + " in 1 s"); }))
      << listener.err();
  ASSERT_TRUE(tnc.listen(port));
  ASSERT_TRUE(wait_until([&] { return tnc.connections() == 2 && listener.said("connected to") == 2; }, 15s))
      << listener.err();
  EXPECT_EQ(listener.said("connected to " + kiss_address(port) + "; 2 frames so far, 2 printed, 2 recorded"), 1u)
      << listener.err();
  tnc.send(fixture::data_frame(fixture::beacon_bytes({})));
  ASSERT_TRUE(wait_until([&] { return listener.lines() == 3; })) << listener.out() << listener.err();
  const std::vector<std::string> lines = split_lines(listener.out());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("{\"type\":\"frame\",\"frame\":" + std::to_string(i + 1) + ",", 0), 0u) << lines[i];
  }

  // The satellite's frames went to the server, the other station's did not;
  // each outcome is logged with the server's word.
  ASSERT_TRUE(wait_until([&] { return listener.said("SiDS post 2:") && sids.posts().size() >= 2; }))
      << listener.err();
  ASSERT_EQ(sids.posts().size(), 2u);
  const std::vector<std::pair<QString, QString>> station = {{"noradID", "99999"}, {"source", "N0CALL"}};
  EXPECT_EQ(std::vector(sids.posts()[1].fields.begin(), sids.posts()[1].fields.begin() + 2), station);
  EXPECT_EQ(listener.said("SiDS post 1: refused (HTTP 400): frame: invalid hex; 1 received, 0 accepted, 1 failed"), 1u)
      << listener.err();
  EXPECT_EQ(listener.said("SiDS post 2: accepted (HTTP 201); 2 received, 1 accepted, 1 failed"), 1u) << listener.err();

  // Killed while a frame is on its way: every frame it had is in the recording.
  const std::string next = fixture::data_frame(fixture::beacon_bytes({}));
  tnc.send(next.substr(0, next.size() / 2));
  EXPECT_EQ(listener.stop(true), -1);
  const recording::Loaded loaded = recording::load(recording);
  EXPECT_TRUE(loaded.whole);
  EXPECT_EQ(loaded.lists.Memo4.size(), 2u);  // the beacons' stamps; the other frame has none
  EXPECT_EQ(loaded.lists.frame_count, 2);
  EXPECT_EQ(loaded.lists.Memo3.line(2), recording::hex_line(fixture::beacon_bytes({})));
}

TEST(ListenProgram, PostsStillQueuedWhenStoppedAreSentBeforeItEnds) {
  link_test::ScriptedTnc tnc;
  link_test::SidsServer sids({"slow"});
  ASSERT_TRUE(sids.started()) << "Python 3 is needed for the test's SiDS server (./run installs it)";
  QElapsedTimer clock;
  clock.start();
  Listener listener({QString::fromStdString(kiss_address(tnc.port())), "--format", "jsonl", "--sids",
                     sids.url().toString(), "--norad", "99999", "--callsign", "N0CALL", "--lat", "58.38", "--lon",
                     "24.73"},
                    clock);
  ASSERT_TRUE(tnc.wait_for_client()) << listener.err();
  tnc.send(fixture::data_frame(fixture::beacon_bytes({})));
  ASSERT_TRUE(wait_until([&] { return listener.lines() == 1 && sids.posts().size() == 1; }))
      << listener.out() << listener.err();

  // Stopped while the server still thinks: the post gets its answer first.
  EXPECT_EQ(listener.stop(), 0) << listener.err();
  EXPECT_EQ(listener.said("waiting up to 10 s for 1 SiDS posts (stop again to drop them)"), 1u) << listener.err();
  EXPECT_EQ(listener.said("SiDS post 1: accepted (HTTP 201); 1 received, 1 accepted, 0 failed"), 1u) << listener.err();
  EXPECT_EQ(listener.said("dropped"), 0u) << listener.err();
}

}  // namespace
