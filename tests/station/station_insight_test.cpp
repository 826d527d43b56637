// The station window on a capture of three passes with dropped beacons, a
// duplicated frame and values past their limits: the pass list, the table's
// notes and colours, the plot's breaks, and the settings across a restart.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <sstream>
#include <utility>

#include "app/decode/decode_command.h"
#include "app/station/limit_settings.h"
#include "app/station/limits_dialog.h"
#include "app/station/pass_list.h"
#include "app/station/station_window.h"
#include "station/details/frame_details.h"
#include "station/frames/capture_insight.h"
#include "station/plot/telemetry_plot.h"
#include "station/table/frame_table_model.h"
#include "telemetry/beacon_layout.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/kiss_fixture.h"
#include "tests/support/qt_application.h"
#include "tools/kss_generator/kss_generator.h"

namespace {

using station_app::StationWindow;
using telemetry::LimitLevel;

// Fixture that gives every test its own settings directory and a freshly generated capture of
// three passes.
class StationInsight : public ::testing::Test {
 protected:
  // XDG_CONFIG_HOME is set before the application exists so that QSettings writes under the
  // temporary directory; clear() then drops anything an earlier test left in the shared
  // application.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);  // settings of this test only
    test_support::qt_application<QApplication>("station_test");
    QSettings().clear();
    path_ = dir_.file("three-passes.kss");
    fixture::write_file(path_, kss_generator::three_passes_capture());
  }

  // Opens the capture and waits up to ten seconds for captureOpened; the first argument of its
  // first emission says whether the open worked, so a timeout and a failed open both give false.
  bool open(StationWindow& window) {
    QSignalSpy opened(&window, &StationWindow::captureOpened);
    window.openCapture(QString::fromStdString(path_));
    return opened.wait(10000) && opened.front().front().toBool();
  }

  // Reads one cell of the pass list, giving an empty string where the table has no item.
  static QString passCell(StationWindow& window, int row, int column) {
    const QTableWidgetItem* item = window.passList()->table()->item(row, column);
    return item ? item->text() : QString();
  }

  test_support::TempDir dir_;
  std::string path_;
};

TEST_F(StationInsight, ThreePassesWithTheirGapsAndTheDuplicateMarked) {
  StationWindow window;
  ASSERT_TRUE(open(window));
  ASSERT_EQ(window.passList()->table()->rowCount(), 4);  // "All passes" and three
  // Expected cells of one row of the pass list; row 0 is the summary over all passes, whose
  // duration and longest silence stay empty.
  struct Row {
    int row;
    const char* start;
    const char* duration;
    int beacons;
    int duplicates;
    int missing;
    const char* longest_silence;
  };
  // Columns: start, end, duration, frames, beacons, duplicates, missing, longest silence.
  for (const Row& r : {Row{1, "2025-12-06 05:46:40", "4:50", 27, 0, 3, "0:40"},
                       Row{2, "2025-12-06 07:21:40", "3:10", 21, 1, 0, "0:10"},
                       Row{3, "2025-12-06 08:56:40", "1:30", 9, 0, 1, "0:20"},
                       Row{0, "All passes (3)", "", 57, 1, 4, ""}}) {
    EXPECT_EQ(passCell(window, r.row, 0), r.start) << r.row;
    EXPECT_EQ(passCell(window, r.row, 2), r.duration) << r.row;
    EXPECT_EQ(passCell(window, r.row, 3), QString::number(r.beacons)) << r.row;  // no other station: frames = beacons
    EXPECT_EQ(passCell(window, r.row, 4), QString::number(r.beacons)) << r.row;
    EXPECT_EQ(passCell(window, r.row, 5), QString::number(r.duplicates)) << r.row;
    EXPECT_EQ(passCell(window, r.row, 6), QString::number(r.missing)) << r.row;
    EXPECT_EQ(passCell(window, r.row, 7), r.longest_silence) << r.row;
  }

  // The batch command sums the capture up the same way.
  std::ostringstream csv, err;
  // The batch command with --passes and CSV output must agree with the window's pass list; it
  // returns 0 on success, and its error text is printed if it does not.
  ASSERT_EQ(decode_cli::run_decode_command({"tapir1-decode", "--passes", "--format", "csv",
                                            QString::fromStdString(path_)},
                                           csv, err),
            0)
      << err.str();
  std::istringstream rows(csv.str());
  std::string row;
  std::getline(rows, row);  // the header
  for (int pass = 1; pass <= 3; ++pass) {
    ASSERT_TRUE(std::getline(rows, row));
    // capture,pass,start,end,duration_s,frames,beacons,duplicates,missing_beacons,...
    const QStringList cells = QString::fromStdString(row).split(QLatin1Char(','));
    ASSERT_GE(cells.size(), 9);
    // Pairs each CSV column with its pass-list column: frames 5 with 3, beacons 6 with 4,
    // duplicates 7 with 5, missing 8 with 6.
    for (const auto& [column, list_column] : {std::pair{5, 3}, {6, 4}, {7, 5}, {8, 6}}) {
      EXPECT_EQ(cells[column], passCell(window, pass, list_column)) << "pass " << pass << ", column " << column;
    }
  }

  // The table's notes: the row after each hole, and the frame heard twice.
  station::FrameTableModel& model = *window.model();
  // Row numbers count over all 57 frames in capture order: 27 + 11 is the twelfth row of the
  // second pass, and 27 + 21 + 4 the fifth row of the third, because the first two passes hold 27
  // and 21 frames.
  const int notes = model.notesColumn();
  EXPECT_EQ(model.cellText(5, notes), "gap: 3 beacons missing");
  EXPECT_EQ(model.cellText(27 + 11, notes), "duplicate");
  EXPECT_EQ(model.cellText(27 + 21 + 4, notes), "gap: 1 beacon missing");
  // The duplicate is also named in the tooltip of another column, not only in the notes text.
  EXPECT_TRUE(model.data(model.index(27 + 11, 1), Qt::ToolTipRole).toString().contains("duplicate"));
  int noted = 0;
  for (int row = 0; row < model.rowCount(); ++row) noted += model.cellText(row, notes).isEmpty() ? 0 : 1;
  // Exactly three rows carry a note: the two gaps and the duplicate.
  EXPECT_EQ(noted, 3);

  // The plots: the duplicate left out, a line break after each hole and between passes.
  const station::SampleStore& samples = window.plot()->samples();
  // The 57 frames less the one duplicate leave 56 samples.
  EXPECT_EQ(samples.size(), 56u);
  // Breaks are sample indices where the line starts again: 5 after the first hole, 27 where the
  // second pass starts, 47 where the third starts (27 + 21 frames less the duplicate), and 51
  // after the hole four samples into it.
  EXPECT_EQ(std::vector<std::size_t>(samples.breaks().begin(), samples.breaks().end()),
            (std::vector<std::size_t>{5, 27, 47, 51}));

  // A pass chosen: the table shows it alone and the plot zooms to it; all passes again.
  window.passList()->choosePass(1);
  // Index 1 is the second pass with its 21 frames; its first row is frame 28 because frames are
  // numbered across the whole capture, after the 27 of the first pass.
  EXPECT_EQ(model.rowCount(), 21);
  EXPECT_EQ(model.satelliteNumberOf(0), 28);
  EXPECT_TRUE(window.plot()->isZoomed());
  window.passList()->choosePass(station_app::PassList::kAllPasses);
  EXPECT_EQ(model.rowCount(), 57);
  EXPECT_FALSE(window.plot()->isZoomed());

  // A frame picked in the plot outside the chosen pass shows every pass again.
  window.passList()->choosePass(2);
  // Frame 3 lies in the first pass, outside the chosen pass, so the window drops the pass filter
  // instead of leaving the frame hidden.
  emit window.plot()->frameClicked(3);
  EXPECT_EQ(model.rowCount(), 57);
  EXPECT_EQ(window.passList()->chosenPass(), station_app::PassList::kAllPasses);
}

TEST_F(StationInsight, LimitsColourTheirCellsAndSurviveARestart) {
  // Fields are looked up by name and turned into table columns through the model, so the test does
  // not depend on the order of the columns.
  const std::size_t voltage = telemetry::beacon_field_index("battery_voltage_v");
  const std::size_t temperature = telemetry::beacon_field_index("temperature_c");
  {
    StationWindow window;
    ASSERT_TRUE(open(window));
    const station::FrameTableModel& model = *window.model();
    const int volts = model.fieldColumn(voltage);
    const int degrees = model.fieldColumn(temperature);
    struct Cell {
      int row;
      int column;
      LimitLevel level;
    };
    // Only red and amber cells get a background brush; green and none leave BackgroundRole
    // invalid, and column 0 has no limits at all.
    for (const Cell& c : {Cell{0, volts, LimitLevel::red}, Cell{1, volts, LimitLevel::amber},
                          Cell{2, volts, LimitLevel::green}, Cell{2, degrees, LimitLevel::amber},
                          Cell{3, degrees, LimitLevel::green}, Cell{0, 0, LimitLevel::none}}) {
      EXPECT_EQ(model.limitLevel(c.row, c.column), c.level) << c.row << "," << c.column;
      const bool coloured = c.level == LimitLevel::red || c.level == LimitLevel::amber;
      EXPECT_EQ(model.data(model.index(c.row, c.column), Qt::BackgroundRole).isValid(), coloured)
          << c.row << "," << c.column;
    }
    // Making the first row current fills the details pane, which spells out each limit that frame
    // breaks.
    window.table()->setCurrentIndex(model.index(0, 0));
    EXPECT_EQ(window.details()->limitTexts(), QStringList{"Battery voltage 3.2 V is below its red limit of 3.3 V"});

    // Edited in the dialog: 3.2 V is no longer red but amber, and the temperature has no limits.
    station_app::LimitsDialog dialog(window.limits());
    QTableWidget& table = *dialog.table();
    // Dialog rows are found by their header text, so the test assumes no order of the fields.
    int voltage_row = -1, temperature_row = -1;
    for (int row = 0; row < table.rowCount(); ++row) {
      if (table.verticalHeaderItem(row)->text().startsWith("Battery voltage")) voltage_row = row;
      if (table.verticalHeaderItem(row)->text().startsWith("Temperature")) temperature_row = row;
    }
    ASSERT_GE(voltage_row, 0);
    ASSERT_GE(temperature_row, 0);
    // Column 0 of the voltage row is red_low, read back after the restart: at 3.1 V the first
    // frame's 3.2 V is no longer red and reads amber.
    table.item(voltage_row, 0)->setText("3.1");
    // Clearing all four columns removes the temperature limits; a non-number in column 3 first
    // checks that accept() refuses and leaves the dialog rejected.
    for (int column = 0; column < 4; ++column) table.item(temperature_row, column)->setText("");
    table.item(temperature_row, 3)->setText("not a number");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // refused: the text is no number
    table.item(temperature_row, 3)->setText("");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // Written to QSettings under this test's config directory, where the restarted window below
    // reads them.
    QSettings settings;
    station_app::save_limits(settings, dialog.limits());
    window.setLimits(dialog.limits());
    EXPECT_EQ(model.limitLevel(0, volts), LimitLevel::amber);
    EXPECT_EQ(model.limitLevel(2, degrees), LimitLevel::none);
    // With a silence of 200 minutes the three passes merge into one, so the list holds the summary
    // row and that single pass.
    window.passList()->setSilenceMinutes(200);  // one pass of them all
    EXPECT_EQ(window.passList()->table()->rowCount(), 2);
    window.close();
  }
  // A fresh window reads its limits and silence minutes from the settings before any capture is
  // open.
  StationWindow restarted;
  EXPECT_EQ(restarted.limits()[voltage].red_low, 3.1);
  EXPECT_FALSE(restarted.limits()[temperature].any());
  EXPECT_EQ(restarted.passList()->silenceMinutes(), 200);
  ASSERT_TRUE(open(restarted));
  EXPECT_EQ(restarted.model()->limitLevel(0, restarted.model()->fieldColumn(voltage)), LimitLevel::amber);
  EXPECT_EQ(restarted.passList()->table()->rowCount(), 2);
}

TEST(BeaconWait, LateThenOverdueWhileThePassLasts) {
  // Ten minutes in milliseconds: after this much silence the pass counts as over.
  constexpr std::int64_t kSilence = 10 * 60'000;
  struct Case {
    std::int64_t since_ms;
    std::optional<std::int64_t> interval_s;
    station::BeaconWait wait;
  };
  // With a 10 s interval a wait up to 15 s is on time, past 15 s late, past 30 s overdue and past
  // kSilence pass_over; with no interval known, even two minutes is still on time.
  for (const Case& c : {Case{9'000, 10, station::BeaconWait::on_time}, Case{15'000, 10, station::BeaconWait::on_time},
                        Case{15'001, 10, station::BeaconWait::late}, Case{30'001, 10, station::BeaconWait::overdue},
                        Case{kSilence + 1, 10, station::BeaconWait::pass_over},
                        Case{120'000, std::nullopt, station::BeaconWait::on_time}}) {
    EXPECT_EQ(station::beacon_wait(c.since_ms, c.interval_s, kSilence), c.wait) << c.since_ms;
  }
}

}  // namespace
