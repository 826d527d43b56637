// The station window listening to the real Dire Wolf (Debian package
// direwolf): beacons go in as AFSK 1200 audio and appear in the table and the
// plots within a second of the TNC handing them out. Fails, never skips,
// when Dire Wolf is missing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "app/station/station_window.h"
#include "station/plot/telemetry_plot.h"
#include "station/table/frame_table_model.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/kiss_fixture.h"
#include "tests/support/qt_application.h"
#include "tools/modulator/modulator.h"

namespace {

// A port between 20000 and 32000 that nothing listens on (Dire Wolf takes
// only ports below 49152, and the system hands out none of its own there).
quint16 free_port() {
  for (quint16 port = 20000 + static_cast<quint16>(QCoreApplication::applicationPid() % 10000);; ++port) {
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, port)) return port;
  }
}

TEST(StationWithDireWolf, BeaconsAppearWithinASecondOfTheTnc) {
  test_support::qt_application<QApplication>("station_direwolf_test");
  test_support::TempDir dir;
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  const quint16 port = free_port();
  QFile config(QString::fromStdString(dir.file("direwolf.conf")));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral("ADEVICE stdin null\nARATE 48000\nACHANNELS 1\nCHANNEL 0\nMYCALL N0CALL\nMODEM 1200\n"
                              "KISSPORT %1\nAGWPORT 0\n")
                   .arg(port)
                   .toUtf8());
  config.close();
  QProcess direwolf;
  direwolf.setStandardOutputFile(QString::fromStdString(dir.file("direwolf.log")));
  direwolf.setProcessChannelMode(QProcess::MergedChannels);
  direwolf.start(QStringLiteral("direwolf"), {QStringLiteral("-c"), config.fileName(), QStringLiteral("-t"),
                                              QStringLiteral("0"), QStringLiteral("-q"), QStringLiteral("hd"),
                                              QStringLiteral("-")});
  ASSERT_TRUE(direwolf.waitForStarted(10000)) << "install the Debian package direwolf (./run does)";
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(100);
      },
      10000));

  station_app::StationWindow window;
  window.show();
  ASSERT_FALSE(window.startListening(QStringLiteral("kiss://127.0.0.1:%1").arg(port),
                                     QString::fromStdString(dir.file("pass.kss"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.liveStatusText().startsWith("connected"); }, 10000))
      << window.liveStatusText().toStdString();

  constexpr int kBeacons = 3;
  modulator::Modulator modulator(modulator::Modem::afsk1200);
  std::vector<std::int16_t> samples;
  for (int i = 0; i < kBeacons; ++i) {
    fixture::Beacon beacon;
    beacon.boot_counter = static_cast<std::uint16_t>(100 + i);
    const std::string frame = fixture::beacon_bytes(beacon);
    modulator::Modulator::silence(50, samples);
    modulator.frame({reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()}, samples);
  }
  modulator::Modulator::silence(200, samples);
  direwolf.write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(2 * samples.size()));

  // From the moment the session hands a frame out to its row and its sample.
  QElapsedTimer since_tnc;
  qint64 slowest_ms = 0;
  QObject::connect(window.model(), &QAbstractItemModel::rowsInserted, [&] { since_tnc.start(); });
  QObject::connect(window.plot(), &station::TelemetryPlot::refreshed, [&] {
    if (since_tnc.isValid()) slowest_ms = std::max(slowest_ms, since_tnc.elapsed());
  });
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.model()->rowCount() == kBeacons && window.plot()->samples().size() == kBeacons; }, 20000))
      << window.model()->rowCount() << " rows";
  QTest::qWait(300);  // the plot's last refresh
  EXPECT_LT(slowest_ms, 1000);
  ::testing::Test::RecordProperty("slowest_frame_to_plot_ms", static_cast<int>(slowest_ms));
  window.stopListening();
  direwolf.closeWriteChannel();
  direwolf.waitForFinished(5000);
}

}  // namespace
