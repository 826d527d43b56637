// The TNC client and the station session against a scripted TNC on a
// loopback port: the faults a real TNC does not make on demand.

#include "link/tnc_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/station_session.h"
#include "tests/link/recording.h"
#include "tests/link/scripted_tnc.h"
#include "tests/link/stream_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using fixture::kiss;
using stream_fixture::agw_message;
using link_test::ScriptedTnc;
using link_test::wait_until;
using live::ConnectionStatus;
using Phase = live::ConnectionStatus::Phase;

using Frames = std::vector<std::pair<int, std::string>>;

// Both escaped beacons carry 0xC0 and 0xDB in their telemetry and message. The second one's boot
// counter is 0xC0DB as well, so its counter bytes need escaping too.
const std::string kBeacon = stream_fixture::escaped_beacon(1);
const std::string kBeacon2 = stream_fixture::escaped_beacon(0xC0DB);
// A frame from another station, not the satellite. The recording test below expects it to be
// stored without a stamp and left out of the frame count.
const std::string kOther = stream_fixture::other_station("hello");

// The scripted TNC listens on the loopback address, so only the port changes from test to test.
live::TncAddress address_of(live::TncProtocol protocol, quint16 port) {
  return {protocol, QStringLiteral("127.0.0.1"), port};
}

// A clock that ticks once per reading.
struct TickingClock {
  std::int64_t now = fixture::kReceived;
  // Each reading adds one before returning. The first reading is fixture::kReceived + 1, the
  // second kReceived + 2, and so on.
  live::Clock clock() {
    return [this] { return ++now; };
  }
};

// The retry waits are short so that reconnection tests finish in milliseconds. `first` is the
// first wait, which doubles up to `longest`.
live::TncClient::Options quick(std::chrono::milliseconds first, std::chrono::milliseconds longest,
                               live::Clock clock = live::system_clock_ms) {
  live::TncClient::Options options;
  options.first_retry = first;
  options.longest_retry = longest;
  options.clock = std::move(clock);
  return options;
}

// What a client hands out.
struct Listener {
  // Frames are kept as (port, bytes) pairs with their stamps alongside. Every status is kept in
  // order. The connections capture this, so a Listener must stay where it was built.
  explicit Listener(live::TncClient& client) {
    QObject::connect(&client, &live::TncClient::frameReceived, [this](const live::LiveFrame& frame) {
      frames.emplace_back(frame.port(), frame.bytes().toStdString());
      stamps.push_back(frame.received_ms());
    });
    QObject::connect(&client, &live::TncClient::statusChanged,
                     [this](const ConnectionStatus& status) { statuses.push_back(status); });
  }
  // True once at least `count` frames have arrived. False if wait_until gives up first.
  bool has(std::size_t count) {
    return wait_until([&] { return frames.size() >= count; });
  }
  // Before the client reports anything, the phase counts as stopped.
  Phase phase() const { return statuses.empty() ? Phase::stopped : statuses.back().phase; }
  // The retry_in of each reconnecting status, in the order reported. This is the backoff sequence
  // the tests compare.
  std::vector<std::chrono::milliseconds> waits() const {
    std::vector<std::chrono::milliseconds> out;
    for (const auto& status : statuses) {
      if (status.phase == Phase::reconnecting) out.push_back(status.retry_in);
    }
    return out;
  }

  Frames frames;
  std::vector<std::int64_t> stamps;
  std::vector<ConnectionStatus> statuses;
};

TEST(TncAddress, ReadsWhatUsersWriteAndSaysWhatIsWrong) {
  // Each written address is read back in one form: lower-case scheme, kiss defaulting to port
  // 8001, agw to 8000, and no trailing slash. A successful parse has an empty error, and a failed
  // parse has no address.
  const struct {
    const char* text;
    const char* address;  // as written back, or nothing
    const char* error;
  } cases[] = {
      {"kiss://localhost:8001", "kiss://localhost:8001", ""},
      {"KISS://127.0.0.1", "kiss://127.0.0.1:8001", ""},
      {"agw://tnc.local", "agw://tnc.local:8000", ""},
      {"agw://[::1]:9000/", "agw://[::1]:9000", ""},
      {"localhost:8001", "", "localhost:8001: the address must start with kiss:// or agw://"},
      {"tcp://localhost:8001", "", "tcp://localhost:8001: the address must start with kiss:// or agw://"},
      {"kiss://", "", "kiss://: no host"},
      {"kiss://localhost:0", "", "kiss://localhost:0: port 0 is no port"},
      {"kiss://localhost:8001/path", "", "kiss://localhost:8001/path: only a host and a port may follow the protocol"},
      {"kiss://localhost:99999", "", "kiss://localhost:99999: not an address of the form kiss://HOST:PORT or agw://HOST:PORT"},
  };
  for (const auto& c : cases) {
    const live::ParsedTncAddress parsed = live::parse_tnc_address(QString::fromUtf8(c.text));
    // A failed parse is compared as an empty QString, so one expression checks both outcomes.
    EXPECT_EQ(parsed.address ? parsed.address->text() : QString(), QString::fromUtf8(c.address)) << c.text;
    EXPECT_EQ(parsed.error, QString::fromUtf8(c.error)) << c.text;
  }
}

TEST(TncClient, KissFramesComeOutTheSameInAnyPieces) {
  // One byte over kMaxFrameBytes, so this frame is counted as oversized and never handed out.
  const std::string oversized = kiss(0x00, std::string(live::kMaxFrameBytes + 1, '\x41'));
  // Only three pieces are data frames. The counters below expect two noise bytes (the leading two
  // come before any FEND), one oversized frame, and two frames of other commands. The doubled FEND
  // adds no frame.
  const std::string stream = "\x41\x42"s + kiss(0x00, kBeacon) + "noise\r\n" + stream_fixture::on_port(2, kOther) +
                             oversized + kiss(0x01, "\x20") + "\xC0\xC0" + kiss(0x00, kBeacon2);
  const Frames expected = {{0, kBeacon}, {2, kOther}, {0, kBeacon2}};
  // Each piece size gets a fresh TNC, client and counters, so every count below belongs to that
  // one run.
  for (const std::size_t chunk : {1, 7, 137, 0}) {
    ScriptedTnc tnc;
    TickingClock ticks;
    live::TncClient client(address_of(live::TncProtocol::kiss, tnc.port()), quick(50ms, 400ms, ticks.clock()));
    Listener listener(client);
    client.start();
    ASSERT_TRUE(wait_until([&] { return listener.phase() == Phase::connected; })) << chunk;
    ASSERT_TRUE(tnc.wait_for_client());
    tnc.send(stream, chunk);
    ASSERT_TRUE(listener.has(expected.size())) << chunk;
    EXPECT_EQ(listener.frames, expected) << "pieces of " << chunk;
    // Stamps never go backwards from one frame to the next.
    for (std::size_t k = 1; k < listener.stamps.size(); ++k) EXPECT_GE(listener.stamps[k], listener.stamps[k - 1]);
    const live::StreamCounters counters = client.counters();
    EXPECT_EQ(counters.kiss.noise_bytes, 2u) << chunk;
    EXPECT_EQ(counters.kiss.oversized, 1u) << chunk;
    EXPECT_EQ(counters.kiss.other_commands, 2u) << chunk;
    // However the stream was split, it took only one connection.
    EXPECT_EQ(counters.connections, 1u);
    EXPECT_EQ(listener.statuses.front().text(),
              QStringLiteral("connecting to kiss://127.0.0.1:%1").arg(tnc.port()));
  }
}

TEST(TncClient, ATncRestartLosesNoFrameItDeliveredAndTheClientComesBack) {
  ScriptedTnc tnc;
  const quint16 port = tnc.port();
  live::TncClient client(address_of(live::TncProtocol::kiss, port), quick(50ms, 400ms));
  Listener listener(client);
  client.start();
  ASSERT_TRUE(tnc.wait_for_client());

  // A frame, then half of the next one, then the TNC is stopped.
  tnc.send(kiss(0x00, kBeacon) + kiss(0x00, kOther).substr(0, 20));
  ASSERT_TRUE(listener.has(1));
  tnc.stop();
  ASSERT_TRUE(wait_until([&] { return listener.phase() == Phase::reconnecting; }));
  EXPECT_EQ(client.counters().cut_frames, 1u);
  EXPECT_FALSE(listener.statuses.back().reason.isEmpty());

  // Down long enough for a few refused attempts, then back on the same port.
  link_test::run_for(400ms);
  ASSERT_TRUE(tnc.listen(port));
  ASSERT_TRUE(tnc.wait_for_client());
  ASSERT_TRUE(wait_until([&] { return listener.phase() == Phase::connected; }));

  // A frame whose closing FEND arrives right before the connection ends.
  tnc.send(kiss(0x00, kBeacon2));
  tnc.drop_client();
  ASSERT_TRUE(listener.has(2));
  EXPECT_EQ(listener.frames, (Frames{{0, kBeacon}, {0, kBeacon2}}));
  // Three connections: the first, the one after the restart, and the one after the drop.
  ASSERT_TRUE(wait_until([&] { return tnc.connections() == 3; }));

  // Waits double while the TNC is away, and start again from the first after a good connection.
  const auto waits = listener.waits();
  ASSERT_GE(waits.size(), 4u);
  EXPECT_EQ(waits[0], 50ms);
  EXPECT_EQ(waits[1], 100ms);
  EXPECT_EQ(waits[2], 200ms);
  EXPECT_EQ(waits.back(), 50ms);
  EXPECT_EQ(client.counters().connections, 3u);
}

TEST(TncClient, RefusedAttemptsWaitLongerUpToTheLongestAndStopEndsThem) {
  // The ScriptedTnc is destroyed at the end of this scope, leaving a port that refuses
  // connections.
  quint16 port = 0;
  {
    ScriptedTnc gone;  // a port that nothing listens on any more
    port = gone.port();
  }
  live::TncClient client(address_of(live::TncProtocol::kiss, port), quick(20ms, 80ms));
  Listener listener(client);
  client.start();
  ASSERT_TRUE(wait_until([&] { return listener.waits().size() >= 5; }));
  // Waits double from 20 ms and stay at the longest, 80 ms.
  EXPECT_EQ(listener.waits(), (std::vector<std::chrono::milliseconds>{20ms, 40ms, 80ms, 80ms, 80ms}));
  const ConnectionStatus refused = listener.statuses.back();
  EXPECT_EQ(refused.reason, QStringLiteral("Connection refused"));
  // An 80 ms wait appears in the text as "1 s".
  EXPECT_EQ(refused.text(),
            QStringLiteral("reconnecting to kiss://127.0.0.1:%1 in 1 s (Connection refused)").arg(port));

  // The stopped status is checked straight after stop(), so it must be reported before stop()
  // returns. The later 200 ms check covers more than two 80 ms waits.
  client.stop();
  EXPECT_EQ(listener.phase(), Phase::stopped);
  const std::size_t statuses = listener.statuses.size();
  link_test::run_for(200ms);
  EXPECT_EQ(listener.statuses.size(), statuses);  // no attempt after stop()
}

// A 'k' request, then an 'R' request: what the client sends on each AGWPE connection.
std::string agw_requests() {
  const auto monitor = live::agw_request('k');
  const auto version = live::agw_request('R');
  return std::string(monitor.begin(), monitor.end()) + std::string(version.begin(), version.end());
}

TEST(TncClient, AgwAsksForRawFramesOncePerConnectionAndDropsABrokenStream) {
  ScriptedTnc tnc;
  live::TncClient client(address_of(live::TncProtocol::agw, tnc.port()), quick(50ms, 400ms));
  Listener listener(client);
  client.start();
  // 72 bytes are the two requests of one connection; 144 below are two connections' worth.
  ASSERT_TRUE(wait_until([&] { return tnc.received().size() >= 72; }));
  EXPECT_EQ(tnc.received().toStdString(), agw_requests());
  EXPECT_EQ(listener.phase(), Phase::connecting);  // until the TNC answers

  // The answer and two frames, every header split over several reads.
  const std::string version(8, '\x01');
  // Sending in pieces of 5 splits every header over several reads. Each K message's data opens
  // with a command byte, 0x00 or 0x10, before the frame itself.
  tnc.send(agw_message('R', version) + agw_message('K', '\0' + kBeacon) + agw_message('K', '\x10' + kOther, 1), 5);
  ASSERT_TRUE(listener.has(2));
  EXPECT_EQ(listener.frames, (Frames{{0, kBeacon}, {1, kOther}}));
  EXPECT_EQ(listener.statuses.back().phase, Phase::connected);

  // A length no AGWPE message has: the stream cannot be trusted any more.
  live::AgwHeader bad;
  bad.kind = 'K';
  // No AGWPE message has this length. The client leaves the connection, and the good message after
  // it is never delivered.
  bad.data_length = 0x41414141;
  const auto bad_bytes = live::encode_agw_header(bad);
  tnc.send(std::string(bad_bytes.begin(), bad_bytes.end()) + agw_message('K', '\0' + kBeacon2));
  ASSERT_TRUE(wait_until([&] { return listener.phase() == Phase::reconnecting; }));
  EXPECT_TRUE(listener.statuses.back().reason.startsWith(QStringLiteral("not an AGWPE stream")))
      << listener.statuses.back().reason.toStdString();
  EXPECT_EQ(listener.frames.size(), 2u);

  // The new connection asks again, once.
  ASSERT_TRUE(wait_until([&] { return tnc.received().size() >= 144; }));
  EXPECT_EQ(tnc.received().toStdString(), agw_requests() + agw_requests());
  EXPECT_EQ(tnc.connections(), 2);
}

TEST(TncClient, AgwTncThatNeverAnswersIsLeftAndTriedAgain) {
  ScriptedTnc tnc;
  live::TncClient::Options options = quick(50ms, 400ms);
  // With no answer to the requests within 100 ms, the client reconnects. The reason shows the
  // timeout in seconds.
  options.answer_timeout = 100ms;
  live::TncClient client(address_of(live::TncProtocol::agw, tnc.port()), options);
  Listener listener(client);
  client.start();
  ASSERT_TRUE(wait_until([&] { return listener.phase() == Phase::reconnecting; }));
  EXPECT_EQ(listener.statuses.back().reason, QStringLiteral("no answer from the TNC within 0.1 s"));
  ASSERT_TRUE(wait_until([&] { return tnc.connections() == 2; }));
}

TEST(StationSession, RecordsEachFrameBeforeAnnouncingIt) {
  test_support::TempDir dir;
  ScriptedTnc tnc;
  TickingClock ticks;
  live::StationSettings settings;
  settings.tnc = address_of(live::TncProtocol::kiss, tnc.port());
  settings.client = quick(50ms, 400ms, ticks.clock());
  settings.record_path = QString::fromStdString(dir.file("pass.kss"));
  live::StationSession session(settings);
  // The file size is taken while the frame is being announced. If recording came after announcing,
  // each size would lag one record behind.
  std::vector<std::uintmax_t> sizes_when_announced;
  std::vector<std::int64_t> stamps;
  QObject::connect(&session, &live::StationSession::frameReceived, [&](const live::LiveFrame& frame) {
    sizes_when_announced.push_back(std::filesystem::file_size(dir.file("pass.kss")));
    stamps.push_back(frame.received_ms());
  });
  ASSERT_EQ(session.start(), std::nullopt);
  ASSERT_TRUE(tnc.wait_for_client());
  tnc.send(kiss(0x00, kBeacon) + kiss(0x00, kOther));
  tnc.send(kiss(0x00, kBeacon2));
  ASSERT_TRUE(wait_until([&] { return stamps.size() == 3; }));
  session.stop();

  const std::string frames[] = {kBeacon, kOther, kBeacon2};
  std::uintmax_t size = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    // Beacons are recorded with a stamp and the other station's frame without one. The expected
    // size after frame k is the running sum of those records.
    const auto stamp = frames[k] == kOther ? live::Stamp::without : live::Stamp::with;
    size += live::kiss_record(stamps[k], stream_fixture::bytes_of(frames[k]), stamp).size();
    EXPECT_EQ(sizes_when_announced[k], size) << k;
  }
  const recording::Loaded loaded = recording::load(dir.file("pass.kss"));
  ASSERT_TRUE(loaded.whole);
  const capture::FrameLists& lists = loaded.lists;
  // Only the two beacons count as frames once loaded. Memo4 holds one stamp per stamped record, so
  // its second entry is the third frame's stamp.
  ASSERT_EQ(lists.frame_count, 2);
  EXPECT_EQ(lists.Memo3[0], recording::hex_line(kBeacon));
  EXPECT_EQ(lists.Memo3[1], recording::hex_line(kBeacon2));
  ASSERT_EQ(lists.Memo4.size(), 2u);  // the other station's frame has no stamp
  EXPECT_EQ(lists.Memo4[1], recording::hex_line(recording::stamp_bytes(stamps[2])));
  // Both counters include the other station's frame.
  EXPECT_EQ(session.counters().frames, 3u);
  EXPECT_EQ(session.counters().recorded, 3u);
}

TEST(StationSession, AFullDiskIsReportedOnceAndReceptionGoesOn) {
  ScriptedTnc tnc;
  live::StationSettings settings;
  settings.tnc = address_of(live::TncProtocol::kiss, tnc.port());
  settings.client = quick(50ms, 400ms);
  // /dev/full can be opened, but every write to it fails.
  settings.record_path = QStringLiteral("/dev/full");
  live::StationSession session(settings);
  QStringList failures;
  int frames = 0;
  QObject::connect(&session, &live::StationSession::recordingFailed,
                   [&](const QString& error) { failures << error; });
  QObject::connect(&session, &live::StationSession::frameReceived, [&] { ++frames; });
  ASSERT_EQ(session.start(), std::nullopt);
  ASSERT_TRUE(tnc.wait_for_client());
  tnc.send(kiss(0x00, kBeacon) + kiss(0x00, kOther) + kiss(0x00, kBeacon2));
  ASSERT_TRUE(wait_until([&] { return frames == 3; }));
  // Three writes fail and all three are counted, yet recordingFailed is sent only once, and all
  // three frames still arrive.
  EXPECT_EQ(failures, QStringList{QStringLiteral("cannot write to /dev/full: Disk full")});
  EXPECT_EQ(session.counters().recording_failures, 3u);

  // A recording that cannot even be opened: nothing starts.
  settings.record_path = QStringLiteral("/nonexistent-dir/pass.kss");
  live::StationSession refused(settings);
  EXPECT_EQ(refused.start(), QStringLiteral("cannot open /nonexistent-dir/pass.kss: File not found"));
  EXPECT_EQ(refused.status().phase, Phase::stopped);
}

}  // namespace
