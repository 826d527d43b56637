// End to end with the real Dire Wolf: known frames go in as audio, come out
// of its KISS and AGWPE ports, and the recording of them reads back whole.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "link/station_session.h"
#include "tests/link/recording.h"
#include "tests/link/direwolf.h"
#include "tests/link/stream_fixture.h"
#include "tools/modulator/modulator.h"

namespace {

using namespace std::chrono_literals;
using link_test::DireWolf;
using link_test::wait_until;
using Phase = live::ConnectionStatus::Phase;

// Beacons with 0xC0 and 0xDB in their telemetry, and another station's frame.
std::vector<std::string> known_frames() {
  std::vector<std::string> frames;
  // Four beacons, one frame from another station inserted at index 2 and a plain beacon at the end
  // make six frames. The other station's frame sits among the satellite's frames.
  for (std::uint16_t k = 0; k < 4; ++k) frames.push_back(stream_fixture::escaped_beacon(static_cast<std::uint16_t>(0xC0D0 + k)));
  frames.insert(frames.begin() + 2, stream_fixture::other_station("\xDB\xC0 from another station"));
  frames.push_back(fixture::beacon_bytes({}));
  return frames;
}

// Each frame is preceded by silence, and a longer stretch of silence follows the last one, so the
// frames reach the modem as separate transmissions.
std::vector<std::int16_t> audio_of(const std::vector<std::string>& frames, modulator::Modem modem) {
  modulator::Modulator modulator(modem);
  std::vector<std::int16_t> samples;
  for (const std::string& frame : frames) {
    modulator::Modulator::silence(50, samples);
    modulator.frame(stream_fixture::bytes_of(frame), samples);
  }
  modulator::Modulator::silence(200, samples);
  return samples;
}

// Turns received frames into byte strings so they can be compared with known_frames directly.
std::vector<std::string> bytes_of(const std::vector<live::LiveFrame>& frames) {
  std::vector<std::string> out;
  for (const auto& frame : frames) out.push_back(frame.bytes().toStdString());
  return out;
}

// Short retry intervals let the client reconnect to the restarted TNC well within wait_until's
// default ten-second limit.
live::TncClient::Options quick() {
  live::TncClient::Options options;
  options.first_retry = 100ms;
  options.longest_retry = 400ms;
  return options;
}

TEST(DireWolf, FramesComeOverKissAndAgwExactlyAndTheRecordingReadsBack) {
  link_test::application();
  test_support::TempDir dir;
  const auto ports = link_test::free_ports();
  // The TNC is held by a pointer so that it can be replaced later by a new instance on the same
  // ports.
  auto tnc = std::make_unique<DireWolf>(dir, 1200, ports);
  ASSERT_TRUE(tnc->start()) << link_test::kDireWolfMissing << "\n" << tnc->log();

  live::StationSettings settings;
  settings.tnc = {live::TncProtocol::kiss, QStringLiteral("127.0.0.1"), ports.kiss};
  settings.client = quick();
  settings.record_path = QString::fromStdString(dir.file("pass.kss"));
  live::StationSession session(settings);
  std::vector<live::LiveFrame> kiss_frames;
  QElapsedTimer since_audio;
  std::vector<qint64> delays_ms;
  QObject::connect(&session, &live::StationSession::frameReceived, [&](const live::LiveFrame& frame) {
    kiss_frames.push_back(frame);
    delays_ms.push_back(since_audio.elapsed());
  });
  ASSERT_EQ(session.start(), std::nullopt);

  // A second client, over AGWPE, checks that the same frames come out of both of the TNC's ports.
  live::TncClient agw({live::TncProtocol::agw, QStringLiteral("127.0.0.1"), ports.agw}, quick());
  std::vector<live::LiveFrame> agw_frames;
  QObject::connect(&agw, &live::TncClient::frameReceived,
                   [&](const live::LiveFrame& frame) { agw_frames.push_back(frame); });
  agw.start();
  // Dire Wolf reads a new AGWPE client's requests only after about a second.
  ASSERT_TRUE(wait_until([&] {
    return session.status().phase == Phase::connected && agw.status().phase == Phase::connected;
  })) << tnc->log();

  const std::vector<std::string> frames = known_frames();
  tnc->feed(audio_of(frames, modulator::Modem::afsk1200));
  ASSERT_TRUE(tnc->fed());
  // The clock starts only once the pipe has taken all the samples, so the recorded delays count
  // from the end of the audio.
  since_audio.start();
  // The test waits for at least as many frames as were sent, so an extra frame shows up in the
  // comparisons below rather than as a timeout.
  ASSERT_TRUE(wait_until([&] { return kiss_frames.size() >= frames.size() && agw_frames.size() >= frames.size(); }))
      << kiss_frames.size() << " over KISS, " << agw_frames.size() << " over AGWPE\n" << tnc->log();
  EXPECT_EQ(bytes_of(kiss_frames), frames);
  EXPECT_EQ(bytes_of(agw_frames), frames);
  for (const auto& frame : kiss_frames) EXPECT_EQ(frame.port(), 0);
  ::testing::Test::RecordProperty("last_frame_after_audio_ms", static_cast<int>(delays_ms.back()));

  // The TNC is restarted on the same ports: the client finds it again by itself.
  EXPECT_EQ(tnc->finish(), 0) << tnc->log();
  // Once the TNC has ended, the session must notice the lost connection and start retrying.
  ASSERT_TRUE(wait_until([&] { return session.status().phase == Phase::reconnecting; }));
  tnc = std::make_unique<DireWolf>(dir, 1200, ports);
  ASSERT_TRUE(tnc->start()) << tnc->log();
  ASSERT_TRUE(wait_until([&] { return session.status().phase == Phase::connected; }));
  const std::vector<std::string> more = {fixture::beacon_bytes({})};
  tnc->feed(audio_of(more, modulator::Modem::afsk1200));
  // Exactly one more frame is expected after the restart, which makes seven KISS frames in all.
  ASSERT_TRUE(wait_until([&] { return kiss_frames.size() == frames.size() + 1; })) << tnc->log();
  EXPECT_EQ(tnc->finish(), 0);
  // The session is stopped before the recording is loaded, so nothing more is written to the file
  // while it is read.
  session.stop();

  // The recording, as the decoder window and tapir1-decode read it.
  const recording::Loaded loaded = recording::load(dir.file("pass.kss"));
  ASSERT_TRUE(loaded.whole);
  const capture::FrameLists& lists = loaded.lists;
  // Seven frames were received and only the other station's is left out of the recording, so six
  // are recorded, which equals frames.size().
  ASSERT_EQ(lists.frame_count, static_cast<std::int32_t>(frames.size()));  // all but the other station's
  ASSERT_EQ(lists.Memo4.size(), frames.size());  // a stamp for each of them
  // The satellite's frames in their order, each with its own reception time.
  std::int32_t k = 0;
  for (const auto& frame : kiss_frames) {
    if (live::is_satellite_ax25(frame.ax25())) {
      ++k;
      EXPECT_EQ(lists.Memo3.line(k), recording::hex_line(frame.bytes().toStdString()));
      EXPECT_EQ(lists.Memo4.line(k), recording::hex_line(recording::stamp_bytes(frame.received_ms()))) << k;
    }
  }
}

// The same frames are sent at 9600 baud with G3RUH modulation, and this time only the KISS port is
// checked.
TEST(DireWolf, G3ruh9600FramesComeOverKissExactly) {
  link_test::application();
  test_support::TempDir dir;
  const auto ports = link_test::free_ports();
  DireWolf tnc(dir, 9600, ports);
  ASSERT_TRUE(tnc.start()) << link_test::kDireWolfMissing << "\n" << tnc.log();
  live::TncClient client({live::TncProtocol::kiss, QStringLiteral("127.0.0.1"), ports.kiss}, quick());
  std::vector<live::LiveFrame> received;
  QObject::connect(&client, &live::TncClient::frameReceived,
                   [&](const live::LiveFrame& frame) { received.push_back(frame); });
  client.start();
  ASSERT_TRUE(wait_until([&] { return client.status().phase == Phase::connected; }));
  const std::vector<std::string> frames = known_frames();
  tnc.feed(audio_of(frames, modulator::Modem::g3ruh9600));
  ASSERT_TRUE(wait_until([&] { return received.size() >= frames.size(); })) << tnc.log();
  EXPECT_EQ(bytes_of(received), frames);
  // Closing its input ends it, and with it the connection.
  EXPECT_EQ(tnc.finish(), 0);
  // When the TNC ends, its KISS connection closes and the client goes back to retrying.
  EXPECT_TRUE(wait_until([&] { return client.status().phase == Phase::reconnecting; }));
}

}  // namespace
