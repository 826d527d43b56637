// Forwarding to a real HTTP server started by the test: the form as posted,
// retries, refusals with their reason, and a server that never answers.

#include "link/sids_forwarder.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "link/station_session.h"
#include "tests/link/scripted_tnc.h"
#include "tests/link/sids_server.h"
#include "tests/link/stream_fixture.h"
#include "tests/platform/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using fixture::kiss;
using link_test::ScriptedTnc;
using link_test::SidsServer;
using link_test::wait_until;
using State = live::SidsPost::State;

// Nothing but the TNC client makes a LiveFrame: no file or replay can be forwarded.
static_assert(!std::is_default_constructible_v<live::LiveFrame>);
// A LiveFrame also cannot be built from an int, a time and a byte array, so the tests take their
// frames from the session's frameReceived signal.
static_assert(!std::is_constructible_v<live::LiveFrame, int, std::int64_t, QByteArray>);

const char kNoPython[] = "the SiDS test server did not start: install the Debian package python3 (./run does)";

const std::string kBeacon = stream_fixture::escaped_beacon(1);
const std::string kBeacon2 = stream_fixture::escaped_beacon(2);
const std::string kOther = stream_fixture::other_station("hello");

// Retry delays are bounded to 50–200 ms so that the retry test finishes quickly.
live::SidsSettings sids_settings(const QUrl& url) {
  live::SidsSettings sids;
  sids.url = url;
  // The order is NORAD id, callsign, latitude, longitude, version, which yields 58.38N and 24.73E
  // in the posted form.
  sids.station = {99999, "N0CALL", 58.3799, 24.7311, "tapir1 test"};
  sids.first_retry = 50ms;
  sids.longest_retry = 200ms;
  return sids;
}

// A station session listening to a scripted TNC and forwarding to `url`.
struct Station {
  // Builds a session that records into the temporary directory and forwards to url. adjust can
  // change the SiDS settings after the defaults are filled in. Every frame and post change the
  // session signals is kept, in order.
  Station(const QUrl& url, const std::function<void(live::SidsSettings&)>& adjust = {}) {
    live::StationSettings settings;
    settings.tnc = {live::TncProtocol::kiss, QStringLiteral("127.0.0.1"), tnc.port()};
    settings.record_path = QString::fromStdString(dir.file("pass.kss"));
    settings.sids = sids_settings(url);
    if (adjust) adjust(*settings.sids);
    session = std::make_unique<live::StationSession>(settings);
    QObject::connect(session.get(), &live::StationSession::frameReceived,
                     [this](const live::LiveFrame& frame) { frames.push_back(frame); });
    QObject::connect(session.get(), &live::StationSession::postChanged,
                     [this](const live::SidsPost& post) { changes.push_back(post); });
    EXPECT_EQ(session->start(), std::nullopt);
    // Waits until the session has connected to the scripted TNC, so each test can send at once.
    EXPECT_TRUE(tnc.wait_for_client());
  }
  live::SidsForwarder& forwarder() { return *session->forwarder(); }
  // True once a post with this id exists and has finished. False if that does not happen within
  // wait_until's limit.
  bool finished(std::uint64_t id) {
    return wait_until([&] {
      const live::SidsPost* post = forwarder().post(id);
      return post && post->finished();
    });
  }
  // Picks this post's states out of all recorded changes, in signal order, giving its state
  // history.
  std::vector<State> states_of(std::uint64_t id) const {
    std::vector<State> states;
    for (const auto& post : changes) {
      if (post.id == id) states.push_back(post.state);
    }
    return states;
  }

  // dir is declared first, so it is destroyed last and the recording's directory outlives the
  // session.
  test_support::TempDir dir;
  ScriptedTnc tnc;
  std::unique_ptr<live::StationSession> session;
  std::vector<live::LiveFrame> frames;
  std::vector<live::SidsPost> changes;
};

TEST(SidsForwarder, PostsEachFrameOfTheSatelliteAsAFormWithEveryField) {
  SidsServer server({QStringLiteral("201")});
  ASSERT_TRUE(server.started()) << kNoPython;
  Station station(server.url());
  // The middle frame is another station's, so only the beacons are posted. That makes posts 1 and
  // 2 match frames 0 and 2.
  station.tnc.send(kiss(0x00, kBeacon) + kiss(0x00, kOther) + kiss(0x00, kBeacon2));
  ASSERT_TRUE(wait_until([&] { return station.forwarder().counters().accepted == 2; }));
  ASSERT_EQ(server.posts().size(), 2u);

  const live::LiveFrame& first = station.frames.at(0);
  const link_test::PostedForm& posted = server.posts()[0];
  EXPECT_EQ(posted.path, QStringLiteral("/api/telemetry/"));
  EXPECT_EQ(posted.content_type, QStringLiteral("application/x-www-form-urlencoded"));
  EXPECT_EQ(posted.user_agent, QStringLiteral("tapir1 test"));
  const std::vector<std::pair<QString, QString>> fields = {
      {"noradID", "99999"},
      {"source", "N0CALL"},
      {"timestamp", QString::fromStdString(live::iso8601_utc(first.received_ms()))},
      {"frame", QString::fromStdString(live::hex_digits(first.ax25()))},
      {"locator", "longLat"},
      {"longitude", "24.73E"},
      {"latitude", "58.38N"},
      {"version", "tapir1 test"},
  };
  EXPECT_EQ(posted.fields, fields);
  // fields[3] is the frame field, so the second post carries the third frame's AX.25 bytes as hex.
  EXPECT_EQ(server.posts()[1].fields[3].second, QString::fromStdString(live::hex_digits(station.frames.at(2).ax25())));

  const live::SidsCounters counters = station.forwarder().counters();
  EXPECT_EQ(counters.received, 2u);  // the other station's frame is not the satellite's
  EXPECT_EQ(counters.failed, 0u);
  EXPECT_EQ(counters.pending, 0u);
  EXPECT_EQ(station.forwarder().post(1)->text(), QStringLiteral("post 1: accepted (HTTP 201)"));
}

// The server gives its answers in order: 500 and then 201 for the first beacon, 400 for the
// second, and 201 for its manual retry.
TEST(SidsForwarder, AServerErrorIsTriedAgainAndARefusalIsKeptWithItsReason) {
  SidsServer server({QStringLiteral("500:busy"), QStringLiteral("201"), QStringLiteral("400:frame: not valid hex"),
                     QStringLiteral("201")});
  ASSERT_TRUE(server.started()) << kNoPython;
  Station station(server.url());
  station.tnc.send(kiss(0x00, kBeacon));
  ASSERT_TRUE(station.finished(1));
  EXPECT_EQ(station.states_of(1), (std::vector<State>{State::queued, State::sending, State::queued, State::sending,
                                                      State::accepted}));
  // changes[2] is post 1's return to queued after the 500, and its text carries the server's body.
  EXPECT_EQ(station.changes[2].text(), QStringLiteral("post 1: waiting to try again (HTTP 500): busy"));
  ASSERT_EQ(server.posts().size(), 2u);
  // The repeated attempt posts exactly the same form, timestamp included.
  EXPECT_EQ(server.posts()[0].fields, server.posts()[1].fields);

  // A refusal is final until someone asks again, and says why.
  station.tnc.send(kiss(0x00, kBeacon2));
  ASSERT_TRUE(station.finished(2));
  const live::SidsPost refused = *station.forwarder().post(2);
  EXPECT_EQ(refused.state, State::refused);
  EXPECT_EQ(refused.http_status, 400);
  EXPECT_EQ(refused.attempts, 1);
  EXPECT_EQ(refused.text(), QStringLiteral("post 2: refused (HTTP 400): frame: not valid hex"));
  // Waiting 300 ms, longer than the 200 ms longest retry, shows a refused post is not retried on
  // its own: there are still three posts.
  link_test::run_for(300ms);
  EXPECT_EQ(server.posts().size(), 3u);
  EXPECT_EQ(station.forwarder().counters().failed, 1u);

  // retry_failed returns how many posts it queued again, here only post 2.
  EXPECT_EQ(station.forwarder().retry_failed(), 1);
  ASSERT_TRUE(station.finished(2));
  EXPECT_EQ(station.forwarder().post(2)->state, State::accepted);
  const live::SidsCounters counters = station.forwarder().counters();
  EXPECT_EQ(counters.accepted, 2u);
  EXPECT_EQ(counters.failed, 0u);
  EXPECT_FALSE(station.forwarder().retry(2));  // accepted: nothing to retry
}

TEST(SidsForwarder, AServerThatNeverAnswersDelaysNeitherReceptionNorRecording) {
  SidsServer server({QStringLiteral("hang")});
  ASSERT_TRUE(server.started()) << kNoPython;
  // With a 300 ms timeout and two attempts, post 1 gives up after two unanswered tries. max_queued
  // 2 caps how many posts may wait.
  Station station(server.url(), [](live::SidsSettings& sids) {
    sids.timeout = 300ms;
    sids.max_attempts = 2;
    sids.max_queued = 2;
  });
  station.tnc.send(kiss(0x00, kBeacon));
  ASSERT_TRUE(wait_until([&] { return server.posts().size() == 1; }));

  // While the first post hangs, frames keep coming and are recorded at once.
  for (int k = 0; k < 3; ++k) station.tnc.send(kiss(0x00, stream_fixture::escaped_beacon(static_cast<std::uint16_t>(10 + k))));
  // The 2 s limit shows that reception and recording do not wait on the hanging post.
  ASSERT_TRUE(wait_until([&] { return station.frames.size() == 4; }, 2s));
  EXPECT_EQ(station.session->counters().recorded, 4u);
  // Post 1 still sending shows the hang lasted while all four frames were recorded.
  EXPECT_EQ(station.forwarder().post(1)->state, State::sending);

  // Two were already waiting: the fourth frame failed at once.
  EXPECT_EQ(station.forwarder().post(4)->state, State::failed);
  EXPECT_EQ(station.forwarder().post(4)->text(), QStringLiteral("post 4: not sent: 2 frames were already waiting"));

  ASSERT_TRUE(station.finished(1));
  // The 0.3 s in the text is the 300 ms timeout.
  EXPECT_EQ(station.forwarder().post(1)->text(), QStringLiteral("post 1: failed after 2 attempts: no answer within 0.3 s"));
}

}  // namespace
