// The station window on the offscreen platform: opening a capture, the
// selection followed by details and plot both ways, exports, a bad file that
// leaves the open capture in place, and a capture cut short.

#include "app/station/station_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QItemSelectionModel>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "station/details/frame_details.h"
#include "station/plot/telemetry_plot.h"
#include "station/table/frame_table_model.h"
#include "telemetry/beacon_layout.h"
#include "tests/platform/temp_dir.h"
#include "tests/station/scripted_tnc.h"
#include "tests/support/kiss_fixture.h"
#include "tests/support/qt_application.h"
#include "tools/kss_generator/kss_generator.h"

namespace {

using station_app::StationWindow;

// Fixture that gives every test its own settings directory and a generated demo capture.
class StationWindowTest : public ::testing::Test {
 protected:
  // The config directory is set before the application exists so that recent files and other
  // settings stay in the temporary directory; clear() removes anything from an earlier test.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);  // settings of this test only
    test_support::qt_application<QApplication>("station_test");
    QSettings().clear();
    demo_ = dir_.file("demo.kss");
    fixture::write_file(demo_, kss_generator::demo_capture(5));
  }

  // Opens the path and waits for captureOpened; it gives false on a timeout or when the signal
  // reports a failed open.
  bool open(StationWindow& window, const std::string& path) {
    QSignalSpy opened(&window, &StationWindow::captureOpened);
    window.openCapture(QString::fromStdString(path));
    if (!opened.wait(10000)) return false;
    return opened.front().front().toBool();
  }

  // Makes the row current and the only one selected, as a click would, so the window's selection
  // handling runs.
  void selectRow(StationWindow& window, int row) {
    window.table()->selectionModel()->setCurrentIndex(window.model()->index(row, 0),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  test_support::TempDir dir_;
  std::string demo_;
};

TEST_F(StationWindowTest, SelectionMovesDetailsAndPlotAndAClickInThePlotMovesTheTable) {
  StationWindow window;
  window.show();
  ASSERT_TRUE(open(window, demo_));
  EXPECT_GT(window.model()->rowCount(), 50);
  EXPECT_TRUE(window.table()->hasFocus() || !QApplication::focusWidget());
  EXPECT_TRUE(window.statusText().contains(QString::number(window.model()->rowCount()))) << window.statusText().toStdString();
  EXPECT_EQ(window.plot()->samples().size(), static_cast<std::size_t>(window.model()->rowCount()));

  selectRow(window, 4);
  // Plot frames count from 1 and table rows from 0, so row 4 is frame 5.
  EXPECT_EQ(window.plotCurrentFrame(), 5);
  EXPECT_EQ(window.plotSelectedFrames(), std::vector<std::int64_t>{5});
  const int message = window.model()->fieldColumn(telemetry::beacon_field_index("message"));
  const QStringList labels = window.details()->labelTexts();
  // The details pane shows the same text as the table cell, behind a leading space and the field
  // name.
  EXPECT_TRUE(labels.contains(" Message: " + window.model()->cellText(4, message))) << labels.join('|').toStdString();
  EXPECT_TRUE(window.details()->headerTexts().join('\n').contains("TAPIR1"));
  EXPECT_TRUE(window.details()->hexText().startsWith("0000  "));
  // Byte 56 of the frame falls inside the battery voltage field, which is what the cursor reports.
  window.details()->placeCursorOnByte(56);
  EXPECT_EQ(window.details()->fieldUnderCursor(), "Byte 56: Battery voltage");

  // Going the other way, a click on frame 17 in the plot makes table row 16 current.
  emit window.plot()->frameClicked(17);
  EXPECT_EQ(window.table()->currentIndex().row(), 16);
  EXPECT_EQ(window.plotCurrentFrame(), 17);

  // Sorted, the table still finds the clicked frame.
  window.table()->sortByColumn(window.model()->fieldColumn(telemetry::beacon_field_index("temperature_c")),
                               Qt::DescendingOrder);
  // Once sorted, rows no longer follow frame order, so the check reads the frame number back from
  // the current row instead of expecting row 2.
  emit window.plot()->frameClicked(3);
  EXPECT_EQ(window.model()->satelliteNumberOf(window.table()->currentIndex().row()), 3);

  window.table()->selectAll();
  EXPECT_EQ(window.plotSelectedFrames().size(), static_cast<std::size_t>(window.model()->rowCount()));
}

TEST_F(StationWindowTest, ABadFileLeavesTheOpenCaptureInPlace) {
  StationWindow window;
  ASSERT_TRUE(open(window, demo_));
  const int rows = window.model()->rowCount();
  // Both a missing file and a directory must fail without replacing the open capture, its rows or
  // its path.
  for (const std::string& bad : {dir_.file("missing.kss"), dir_.path().string()}) {
    EXPECT_FALSE(open(window, bad));
    EXPECT_FALSE(window.lastError().isEmpty());
    EXPECT_EQ(window.model()->rowCount(), rows);
    EXPECT_EQ(window.capturePath().toStdString(), demo_);
  }
  // A failed open is kept out of the recent files; the demo capture stays at the front.
  EXPECT_EQ(window.recentFiles().front().toStdString(), demo_);

  // A capture dropped on the window from a file manager opens.
  const std::string other = dir_.file("other.kss");
  fixture::write_file(other, kss_generator::demo_capture(6));
  QMimeData dragged;
  dragged.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
  QSignalSpy opened(&window, &StationWindow::captureOpened);
  // The drag must be accepted on enter before the drop is sent; both events carry the capture as a
  // local file URL.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  ASSERT_TRUE(opened.wait(10000));
  EXPECT_EQ(window.capturePath().toStdString(), other);
  // The dropped capture joins the recent files, next to the demo one.
  EXPECT_EQ(window.recentFiles().size(), 2);
}

TEST_F(StationWindowTest, ACaptureCutShortShowsItsCompleteFramesAndSaysSo) {
  std::string capture = kss_generator::demo_capture(5);
  // Cutting off the last 20 bytes leaves the final frame incomplete; the window still opens the
  // frames before it and says the capture was cut short.
  capture.resize(capture.size() - 20);
  const std::string cut = dir_.file("cut.kss");
  fixture::write_file(cut, capture);
  StationWindow window;
  ASSERT_TRUE(open(window, cut));
  EXPECT_GT(window.model()->rowCount(), 50);
  EXPECT_TRUE(window.statusText().contains("cut short")) << window.statusText().toStdString();
}

TEST_F(StationWindowTest, ExportsTheFilteredTableAndTheSelectedFrames) {
  StationWindow window;
  ASSERT_TRUE(open(window, demo_));
  window.model()->setFilter({QString(), std::uint8_t{3}});
  const int rows = window.model()->rowCount();
  // exportTableCsv returns false on success and true on failure; the file holds one line per
  // filtered row plus a header.
  ASSERT_FALSE(window.exportTableCsv(QString::fromStdString(dir_.file("table.csv"))));
  std::ifstream csv(dir_.file("table.csv"));
  int lines = 0;
  for (std::string line; std::getline(csv, line);) ++lines;
  EXPECT_EQ(lines, rows + 1);

  // Rows 0 to 2 are selected, so the hex export writes three frames, one per line.
  window.table()->selectionModel()->select(
      QItemSelection(window.model()->index(0, 0), window.model()->index(2, 0)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_FALSE(window.exportSelectedHex(QString::fromStdString(dir_.file("chosen.HEX"))));
  std::ifstream hex(dir_.file("chosen.HEX"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(hex)), {});
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(text.substr(0, 3), "86 ");  // "C" of the destination call sign, shifted
  // The directory "none" does not exist, so the export fails and returns true.
  EXPECT_TRUE(window.exportSelectedHex(QString::fromStdString(dir_.file("none/x.HEX"))));

  window.show();
  window.activateWindow();
  // A key shortcut reaches the table only once the window is active and the table has focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.table()->setFocus();
  QTest::keyClick(window.table(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), 4);
}

TEST_F(StationWindowTest, LiveFramesGrowTableAndPlotAndTheRecordingReadsTheSame) {
  QByteArray stream;
  constexpr int kBeacons = 5;
  // Five beacons told apart by their boot counter, with one frame after the third that is not a
  // beacon.
  for (int i = 0; i < kBeacons; ++i) {
    fixture::Beacon beacon;
    beacon.boot_counter = static_cast<std::uint16_t>(i);
    beacon.voltage_mv = static_cast<std::uint16_t>(0x0EC0 + i);  // a FEND in the first one: escaped on the wire
    const std::string frame = fixture::data_frame(fixture::beacon_bytes(beacon));
    stream.append(frame.data(), static_cast<qsizetype>(frame.size()));
    if (i == 2) {
      // This frame goes to other call signs, so it counts toward the six frames received but adds
      // no row and no sample.
      const std::string other = fixture::data_frame(fixture::address("APRS") + '\x60' + fixture::address("N0CALL") + "\x61\x03\xF0hi");
      stream.append(other.data(), static_cast<qsizetype>(other.size()));
    }
  }
  // The scripted TNC writes the whole stream to whoever connects, here the window once it starts
  // listening.
  station_test::ScriptedTnc tnc(stream);
  StationWindow window;
  window.show();
  const std::string recording = dir_.file("live.kss");
  // startListening returns false on success, as exportTableCsv does; an address it refuses gives
  // true.
  ASSERT_FALSE(window.startListening(tnc.address(), QString::fromStdString(recording)));
  EXPECT_TRUE(window.isListening());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.model()->rowCount() == kBeacons; }, 10000));
  // Flushed first so that the count of samples does not wait for the plot's own refresh.
  window.plot()->flush();
  EXPECT_EQ(window.plot()->samples().size(), static_cast<std::size_t>(kBeacons));
  EXPECT_TRUE(window.liveStatusText().contains("6 frames received")) << window.liveStatusText().toStdString();
  window.stopListening();
  EXPECT_FALSE(window.isListening());

  // The recording is read back from disk and compared frame by frame with what the window holds.
  const station::CaptureIndex recorded = station::read_capture_index(recording);
  const auto& shown = *window.model()->capture();
  ASSERT_EQ(recorded.frame_count(), shown.frame_count());
  // Only the five beacons count as satellite frames; the frame for the other station does not.
  ASSERT_EQ(recorded.satellite_count(), static_cast<std::size_t>(kBeacons));
  for (std::size_t i = 0; i < recorded.frame_count(); ++i) {
    const auto a = recorded.bytes(i);
    const auto b = shown.bytes(i);
    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "frame " << i;
  }
  EXPECT_EQ(recorded.reception_ms(4), shown.reception_ms(4));
  // 11 frames: five beacons, the other frame and five stamps, since a stamp is written before each
  // beacon and not before the other frame.
  EXPECT_EQ(recorded.frame_count(), static_cast<std::size_t>(2 * kBeacons + 1));  // a stamp before each beacon only
}

TEST_F(StationWindowTest, ListeningRefusesAnAddressThatDoesNotRead) {
  StationWindow window;
  EXPECT_TRUE(window.startListening(QStringLiteral("telnet://nowhere"), QString::fromStdString(dir_.file("x.kss"))));
  EXPECT_FALSE(window.isListening());
}

}  // namespace
