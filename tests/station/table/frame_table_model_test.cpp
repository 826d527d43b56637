// The frame table against the batch decoder on a generated capture: every
// cell of every beacon and the CSV export; then sorting and filtering.

#include "station/table/frame_table_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <sstream>

#include "app/decode/csv_output.h"
#include "app/decode/frame_decoding.h"
#include "app/decode/loaded_capture.h"
#include "app/station/frame_exports.h"
#include "station/table/plot_feed.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/kiss_fixture.h"
#include "tests/support/qt_application.h"
#include "tools/kss_generator/kss_generator.h"

namespace {

using station::FrameSet;
using station::FrameTableModel;
using telemetry::beacon_field_index;

// Each test gets a capture freshly generated into its own temporary directory, indexed and handed
// to the model; `dir_` is declared first so that `path_` can be taken from it in SetUp.
class FrameTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model needs a Qt application to exist; `qt_application` makes it once per test program,
    // so later tests reuse the same object.
    test_support::qt_application<QApplication>("station_test");
    // Passes of realistic traffic: resets bring SAFE and LEOP beacons, other stations come between.
    path_ = dir_.file("passes.kss");
    std::string capture;
    // The generator hands over its bytes piece by piece; the callback joins them into one string,
    // which is written to `path_` in a single call.
    kss_generator::generate_traffic(100000, 3, [&](std::string_view bytes) { capture += bytes; });
    fixture::write_file(path_, capture);
    // The index is shared: the model keeps one owner, and the tests pass the same object to the
    // CSV export and to `plot_samples`.
    capture_ = std::make_shared<station::CaptureIndex>(station::read_capture_index(path_));
    model_.setCapture(capture_);
  }

  // The column of a beacon field's values as numbers, top to bottom.
  std::vector<double> column_numbers(std::size_t field) {
    std::vector<double> numbers;
    for (int row = 0; row < model_.rowCount(); ++row) {
      numbers.push_back(model_.cellText(row, model_.fieldColumn(field)).toDouble());
    }
    return numbers;
  }

  test_support::TempDir dir_;
  std::string path_;
  std::shared_ptr<station::CaptureIndex> capture_;
  FrameTableModel model_;
};

TEST_F(FrameTable, EveryCellAndTheCsvAgreeWithTheBatchDecoder) {
  // The batch decoder loads the same file on its own and serves as the reference for every cell.
  const decode_cli::LoadedCapture batch = decode_cli::load_capture(path_, path_);
  ASSERT_TRUE(batch.succeeded());
  ASSERT_EQ(model_.rowCount(), batch.lists.frame_count);
  ASSERT_GT(model_.rowCount(), 50);
  std::string text;
  // Batch frames are numbered from 1, so frame k is compared with table row k - 1.
  for (std::int32_t k = 1; k <= batch.lists.frame_count; ++k) {
    const telemetry::BeaconBytes bytes = telemetry::beacon_bytes(batch.lists.Memo3.line(k));
    const telemetry::BeaconValues values = telemetry::decode_beacon(bytes.bytes());
    for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
      text.clear();
      telemetry::append_value_text(text, telemetry::kBeaconFields[i], values[i]);
      // Only the text before the first NUL, if there is one, takes part in the comparison.
      text = text.substr(0, text.find('\0'));
      ASSERT_EQ(model_.cellText(k - 1, model_.fieldColumn(i)), QString::fromLatin1(text)) << "frame " << k;
    }
  }

  // The expected CSV is built the way the batch program writes it: header, capture, then one
  // record per frame. The buffer is flushed before `expected` is read.
  std::ostringstream expected;
  decode_cli::OutputBuffer buffer(expected);
  decode_cli::CsvOutput csv(buffer);
  csv.begin();
  csv.capture(batch);
  // `all` lists every frame number from 1 to `frame_count`, so the station export covers the same
  // frames in the same order.
  std::vector<std::int64_t> all;
  for (std::int32_t k = 1; k <= batch.lists.frame_count; ++k) {
    csv.frame(batch, k, decode_cli::decode_satellite_frame(batch.lists, k));
    all.push_back(k);
  }
  buffer.flush();
  std::ostringstream written;
  // The station's export must match the batch output byte for byte.
  station_app::write_frames_csv(written, *capture_, path_, all);
  EXPECT_EQ(written.str(), expected.str());
}

TEST_F(FrameTable, SortsByTypedValuesBothWaysAndKeepsTiesInFrameOrder) {
  for (const std::size_t field : {beacon_field_index("temperature_c"), beacon_field_index("battery_voltage_v"),
                                  beacon_field_index("boot_counter")}) {
    // Each numeric column is checked ascending, then descending. A descending column is one that
    // reads as sorted when walked from the end.
    const int column = model_.fieldColumn(field);
    model_.sort(column, Qt::AscendingOrder);
    std::vector<double> numbers = column_numbers(field);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << field;
    model_.sort(column, Qt::DescendingOrder);
    numbers = column_numbers(field);
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend())) << field;
  }
  // Negative temperatures sort below positive ones: by value, not by text.
  model_.sort(model_.fieldColumn(beacon_field_index("mode")), Qt::AscendingOrder);
  // Where neighbouring rows show the same mode, their satellite frame numbers must rise, so equal
  // keys keep frame order.
  for (int row = 1; row < model_.rowCount(); ++row) {
    const auto a = model_.satelliteNumberOf(row - 1);
    const auto b = model_.satelliteNumberOf(row);
    if (model_.cellText(row - 1, model_.fieldColumn(beacon_field_index("mode"))) ==
        model_.cellText(row, model_.fieldColumn(beacon_field_index("mode")))) {
      ASSERT_LT(*a, *b) << "ties keep frame order";
    }
  }
  // Sorting column 0 ascending must bring satellite frame 1 back to the first row.
  model_.sort(0, Qt::AscendingOrder);
  EXPECT_EQ(model_.satelliteNumberOf(0), 1);
}

TEST_F(FrameTable, FiltersByMessageAndModeAndCopiesRowsAsTabs) {
  const int everything = model_.rowCount();
  const int mode_column = model_.fieldColumn(beacon_field_index("mode"));
  const int message_column = model_.fieldColumn(beacon_field_index("message"));
  int nominal = 0;
  // The NOMINAL count must lie strictly between none and all rows; otherwise the filter check
  // below would prove nothing.
  for (int row = 0; row < everything; ++row) nominal += model_.cellText(row, mode_column) == QStringLiteral("NOMINAL");
  ASSERT_GT(nominal, 0);
  ASSERT_LT(nominal, everything);

  // A filter pairs a message text with an optional mode code. Code 3 is shown as NOMINAL, so
  // exactly the rows counted above must remain.
  model_.setFilter({QString(), std::uint8_t{3}});
  EXPECT_EQ(model_.rowCount(), nominal);
  for (int row = 0; row < model_.rowCount(); ++row) ASSERT_EQ(model_.cellText(row, mode_column), "NOMINAL");

  // The first four letters of row 0's message are lowercased. Matching is case-insensitive, so row
  // 0 itself passes and the count cannot be 0.
  const QString word = model_.cellText(0, message_column).left(4).toLower();
  model_.setFilter({word, std::nullopt});
  ASSERT_GT(model_.rowCount(), 0);
  for (int row = 0; row < model_.rowCount(); ++row) {
    ASSERT_TRUE(model_.cellText(row, message_column).contains(word, Qt::CaseInsensitive));
  }
  model_.setFilter({QStringLiteral("no message holds this"), std::nullopt});
  EXPECT_EQ(model_.rowCount(), 0);
  // A default filter shows every row again.
  model_.setFilter({});
  EXPECT_EQ(model_.rowCount(), everything);

  // The copy has one line for the header, then one for each row, in the order given. With no sort
  // applied, row 2 is frame 3 and row 0 is frame 1.
  const QStringList lines = model_.tabSeparated({2, 0}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), model_.columnCount());
  EXPECT_EQ(lines[1].split(QLatin1Char('\t'))[0], "3");
  EXPECT_EQ(lines[2].split(QLatin1Char('\t'))[0], "1");
}

TEST_F(FrameTable, AllFramesShowOtherStationsWithTheirCalls) {
  // The `all` set shows every frame of the capture, not only the satellite's, so the row count
  // follows the capture's `frame_count`.
  model_.setFrameSet(FrameSet::all);
  EXPECT_EQ(model_.rowCount(), static_cast<int>(capture_->frame_count()));
  int source_column = -1;
  for (int c = 0; c < model_.columnCount(); ++c) {
    if (model_.columns()[static_cast<std::size_t>(c)].kind == station::FrameColumn::Kind::source) source_column = c;
  }
  ASSERT_GE(source_column, 0);
  // The row holding satellite frame 1 must show a source that starts with TAPIR1.
  const int first_beacon = *model_.rowOfSatelliteFrame(1);
  EXPECT_TRUE(model_.cellText(first_beacon, source_column).startsWith("TAPIR1"));
  bool other_station = false;
  for (int row = 0; row < model_.rowCount(); ++row) {
    const QString source = model_.cellText(row, source_column);
    // Any row with a non-empty source that does not start with TAPIR proves that other stations
    // are listed.
    other_station |= !source.isEmpty() && !source.startsWith("TAPIR");
  }
  EXPECT_TRUE(other_station);
}

TEST_F(FrameTable, PlotSamplesCarryEveryBeaconsValues) {
  // One sample per satellite frame and one series per plotted series. Series 0 is compared with
  // the battery voltage column, sample i against table row i.
  const station::PlotSamples samples = station::plot_samples(*capture_);
  ASSERT_EQ(samples.frames.size(), capture_->satellite_count());
  ASSERT_EQ(samples.values.size(), station::plotted_series().size());
  const int voltage = model_.fieldColumn(beacon_field_index("battery_voltage_v"));
  for (std::size_t i = 0; i < samples.frames.size(); ++i) {
    ASSERT_DOUBLE_EQ(samples.values[0][i], model_.cellText(static_cast<int>(i), voltage).toDouble());
  }
}

}  // namespace
