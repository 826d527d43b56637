/*
 * Shows a capture's passes as a read-only table whose first row totals them all, above a spin box
 * for the silence that splits one pass from the next. setInsight() rebuilds every row from a
 * CaptureInsight and its CaptureIndex. Selecting a row maps it to a pass index (row − 1, or
 * kAllPasses for row 0) and emits passChosen only when that index changes. The spin box's value is
 * forwarded as silenceChanged. chosen_ keeps the selection across rebuilds while it still names an
 * existing pass.
 */
#include "app/station/pass_list.h"

#include "station/frames/capture_insight.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

namespace station_app {

namespace {

// The order must match the header labels set in the constructor; kColumnCount sizes the table.
enum Column { kStart, kEnd, kDuration, kFrames, kBeacons, kDuplicates, kMissing, kLongestSilence, kColumnCount };

// Empty text when the time is unknown.
QString utc(const std::optional<std::int64_t>& ms, const QString& format) {
  return ms ? QDateTime::fromMSecsSinceEpoch(*ms, QTimeZone::utc()).toString(format) : QString();
}

// "12:34" or "1:02:03": minutes and seconds, hours when there are any.
QString span(std::int64_t ms) {
  // Whole seconds, with milliseconds dropped. Example: 3,723,000 ms is 3723 s, that is 1 h, 2 min
  // and 3 s, giving "1:02:03"; 754,000 ms gives "12:34". Minutes are padded to two digits only
  // when an hour part comes before them.
  const std::int64_t seconds = ms / 1000;
  const QString minutes_seconds = QStringLiteral("%1:%2").arg((seconds / 60) % 60, seconds >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
                                      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  return seconds >= 3600 ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutes_seconds) : minutes_seconds;
}

// Numbers are right aligned so that their digits line up.
QTableWidgetItem* cell(const QString& text, bool number) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  return item;
}

}  // namespace

PassList::PassList(QWidget* parent) : QWidget(parent) {
  table_ = new QTableWidget(0, kColumnCount);
  // Short headings, so that the list fits beside the table; the tooltips say more.
  table_->setHorizontalHeaderLabels({tr("Start (UTC)"), tr("End"), tr("Length"), tr("Frames"), tr("Beacons"),
                                     tr("Dup."), tr("Missing"), tr("Silence")});
  table_->horizontalHeaderItem(kDuplicates)->setToolTip(tr("Duplicates: frames received again within 30 s"));
  table_->horizontalHeaderItem(kLongestSilence)->setToolTip(tr("The longest silence between two frames of the pass"));
  table_->horizontalHeaderItem(kFrames)->setToolTip(tr("Frames of the capture in the pass, other stations' included"));
  table_->horizontalHeaderItem(kBeacons)->setToolTip(tr("Frames of the satellite, duplicates included"));
  table_->horizontalHeaderItem(kMissing)->setToolTip(tr("Beacons the satellite's interval says were sent but not received"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // currentCellChanged passes the new row first. Row −1 (no current cell) and row 0 both mean all
  // passes.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    const int pass = row <= 0 ? kAllPasses : row - 1;
    // Comparing with chosen_ keeps passChosen from firing when the selection moves within the same
    // pass index.
    if (pass == chosen_) return;
    chosen_ = pass;
    emit passChosen(pass);
  });

  silence_ = new QSpinBox;
  // From one minute to one day; 10 minutes until the owner calls setSilenceMinutes.
  silence_->setRange(1, 24 * 60);
  silence_->setValue(10);
  silence_->setSuffix(tr(" min"));
  silence_->setToolTip(tr("A silence longer than this starts a new pass"));
  connect(silence_, &QSpinBox::valueChanged, this, &PassList::silenceChanged);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(new QLabel(tr("New pass after a silence of")));
  bar->addWidget(silence_);
  bar->addStretch(1);
  interval_ = new QLabel;
  interval_->setToolTip(tr("The satellite's beacon interval: the median spacing of its own clock"));
  bar->addWidget(interval_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(table_, 1);
}

void PassList::setInsight(std::shared_ptr<const station::CaptureIndex> capture,
                          std::shared_ptr<const telemetry::CaptureInsight> insight) {
  // Blocks currentCellChanged while the rows are rebuilt and the current cell is restored, so
  // setInsight itself never emits passChosen.
  const QSignalBlocker quiet(table_);
  // A null insight leaves only the "All passes" row, with zero totals.
  const int passes = insight ? static_cast<int>(insight->passes.size()) : 0;
  table_->setRowCount(passes + 1);
  std::size_t frames_total = 0, beacons = 0, duplicates = 0;
  std::int64_t missing = 0;
  for (int p = 0; p < passes; ++p) {
    const telemetry::PassSummary& pass = insight->passes[static_cast<std::size_t>(p)];
    // capture is dereferenced here, so it must be non-null whenever insight has passes.
    const std::size_t frames = station::frames_in_pass(*capture, pass);
    frames_total += frames;
    beacons += pass.beacons;
    duplicates += pass.duplicates;
    missing += pass.missing_beacons;
    const int row = p + 1;
    table_->setItem(row, kStart, cell(utc(pass.start_ms, QStringLiteral("yyyy-MM-dd hh:mm:ss")), false));
    table_->setItem(row, kEnd, cell(utc(pass.end_ms, QStringLiteral("hh:mm:ss")), false));
    // The end cell shows only the time; its tooltip gives the full date.
    table_->item(row, kEnd)->setToolTip(utc(pass.end_ms, QStringLiteral("yyyy-MM-dd hh:mm:ss 'UTC'")));
    table_->setItem(row, kDuration, cell(span(pass.duration_ms()), true));
    table_->setItem(row, kFrames, cell(QString::number(frames), true));
    table_->setItem(row, kBeacons, cell(QString::number(pass.beacons), true));
    table_->setItem(row, kDuplicates, cell(QString::number(pass.duplicates), true));
    table_->setItem(row, kMissing, cell(QString::number(pass.missing_beacons), true));
    table_->setItem(row, kLongestSilence, cell(span(pass.longest_silence_ms), true));
  }
  // A separate text for one pass keeps the label grammatical.
  table_->setItem(0, kStart, cell(passes == 1 ? tr("All passes (1)") : tr("All passes (%1)").arg(passes), false));
  table_->setItem(0, kEnd, cell(QString(), false));
  interval_->setText(insight && insight->beacon_interval_s ? tr("Beacon every %1 s").arg(*insight->beacon_interval_s)
                                                           : QString());
  table_->setItem(0, kDuration, cell(QString(), true));
  table_->setItem(0, kFrames, cell(QString::number(frames_total), true));
  table_->setItem(0, kBeacons, cell(QString::number(beacons), true));
  table_->setItem(0, kDuplicates, cell(QString::number(duplicates), true));
  table_->setItem(0, kMissing, cell(QString::number(missing), true));
  table_->setItem(0, kLongestSilence, cell(QString(), true));
  // A chosen pass that no longer exists, for example after a longer silence merged passes, falls
  // back to all passes. Signals are blocked, so that change sends no passChosen.
  if (chosen_ >= passes) chosen_ = kAllPasses;
  table_->setCurrentCell(chosen_ + 1, 0);
}

int PassList::chosenPass() const { return chosen_; }

void PassList::choosePass(int pass) {
  // Anything below kAllPasses or past the last row is ignored. Otherwise setCurrentCell triggers
  // the currentCellChanged handler, which emits only on a change.
  if (pass < kAllPasses || pass + 1 >= table_->rowCount()) return;
  table_->setCurrentCell(pass + 1, 0);
}

int PassList::silenceMinutes() const { return silence_->value(); }

void PassList::setSilenceMinutes(int minutes) { silence_->setValue(minutes); }

}  // namespace station_app
