// The forwarding log while listening, against the link tests' SiDS server
// (python3): a post accepted, one refused with a reason, one failing with
// 500, a duplicate never posted, and the failed ones retried.

#include "app/station/forwarding_log.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include "app/station/station_window.h"
#include "station/plot/telemetry_plot.h"
#include "station/table/frame_table_model.h"
#include "tests/platform/temp_dir.h"
#include "tests/station/scripted_tnc.h"
#include "tests/support/kiss_fixture.h"
#include "tests/support/qt_application.h"

namespace {

// sids_server.py on a free loopback port: its first line is the port.
class SidsServerProcess {
 public:
  // Starts the server script with the scripted answers and forwards its error output to the
  // test's. It waits up to ten seconds each for the start and for the first line, then reads the
  // port from that line. If either wait fails, port_ stays 0 and started() is false.
  explicit SidsServerProcess(const QStringList& answers) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), QStringList{QStringLiteral(SIDS_SERVER)} + answers);
    if (process_.waitForStarted(10000) && QTest::qWaitFor([this] { return process_.canReadLine(); }, 10000)) {
      port_ = process_.readLine().trimmed().toUShort();
    }
  }
  // Kills the server and waits for it so no process outlives the test.
  ~SidsServerProcess() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool started() const { return port_ != 0; }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(port_)); }
  // The requests the server reported since started (one JSON line each).
  int requests() {
    // Each line after the port counts as one request. Lines are consumed as they are read, so the
    // count adds up across calls.
    while (process_.canReadLine()) {
      process_.readLine();
      ++requests_;
    }
    return requests_;
  }

 private:
  QProcess process_;
  quint16 port_ = 0;
  int requests_ = 0;
};

TEST(ForwardingLog, AcceptedRefusedFailedAndRetried) {
  test_support::TempDir dir;
  // The configuration home is pointed into the scratch directory before the application exists, so
  // QSettings().clear() wipes only this test's settings.
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  test_support::qt_application<QApplication>("station_test");
  QSettings().clear();
  // The server gives its answers in order. The first three posts get 201, a 400 with a reason and
  // a 500 with a reason; the last 201 is left for the retry.
  SidsServerProcess server({"201", "400:frame not decodable", "500:busy", "201"});
  ASSERT_TRUE(server.started()) << "python3 and tests/link/sids_server.py are needed";

  QByteArray stream;
  // The three beacons differ only in boot counter. The third is appended twice, so four frames
  // arrive but only three are distinct.
  for (int i = 0; i < 3; ++i) {
    fixture::Beacon beacon;
    beacon.boot_counter = static_cast<std::uint16_t>(i);
    const std::string frame = fixture::data_frame(fixture::beacon_bytes(beacon));
    stream.append(frame.data(), static_cast<qsizetype>(frame.size()));
    if (i == 2) stream.append(frame.data(), static_cast<qsizetype>(frame.size()));  // heard twice
  }
  station_test::ScriptedTnc tnc(stream);

  live::SidsSettings sids;
  sids.url = server.url();
  sids.station.norad_id = 99999;
  sids.station.callsign = "N0CALL";
  sids.station.version = "tapir1-station test";
  sids.max_attempts = 1;  // a 500 fails at once, for the retry button
  station_app::StationWindow window;
  ASSERT_FALSE(window.startListening(tnc.address(), QString::fromStdString(dir.file("live.kss")), sids));
  station_app::ForwardingLog& log = *window.forwardingLog();
  // Waits until all three posts are answered, with both the refused post and the 500 counted as
  // failed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.countsText().startsWith("3 received, 1 accepted, 2 failed, 0 waiting"); },
                              10000))
      << log.countsText().toStdString();
  // The duplicate still gets a table row with the note "duplicate", but it is neither posted nor
  // plotted.
  EXPECT_EQ(window.model()->rowCount(), 4);
  EXPECT_EQ(window.model()->cellText(3, window.model()->notesColumn()), "duplicate");
  window.plot()->flush();
  EXPECT_EQ(window.plot()->samples().size(), 3u);  // the duplicate is not drawn either
  EXPECT_TRUE(window.beaconWaitText().startsWith("Last beacon")) << window.beaconWaitText().toStdString();

  struct Row {
    const char* frame;
    const char* state;
    const char* http;
    const char* reply;
  };
  const QTableWidget& table = *log.table();
  ASSERT_EQ(table.rowCount(), 3);  // the duplicate is never posted
  int row = 0;
  for (const Row& r : {Row{"1", "accepted", "201", ""}, Row{"2", "refused", "400", "frame not decodable"},
                       Row{"3", "failed", "500", "busy"}}) {
    EXPECT_EQ(table.item(row, 1)->text(), r.frame) << row;
    EXPECT_EQ(table.item(row, 2)->text(), r.state) << row;
    EXPECT_EQ(table.item(row, 3)->text(), r.http) << row;
    EXPECT_TRUE(table.item(row, 4)->text().contains(r.reply)) << row << ": " << table.item(row, 4)->text().toStdString();
    ++row;
  }

  ASSERT_TRUE(log.retryButton()->isEnabled());
  // Retry posts both failed frames again, including the one refused with 400. Afterwards all three
  // are accepted, the button is disabled, and the server has seen five requests: three first posts
  // plus two retries.
  log.retryButton()->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return log.countsText().startsWith("3 received, 3 accepted, 0 failed"); }, 10000))
      << log.countsText().toStdString();
  EXPECT_EQ(table.item(1, 2)->text(), "accepted");
  EXPECT_FALSE(log.retryButton()->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests() == 5; }, 5000)) << server.requests();
  // Stops listening before the window, the scripted TNC and the server go out of scope.
  window.stopListening();
}

}  // namespace
