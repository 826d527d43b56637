#pragma once
// The passes of the open capture beside its table: one row per pass (start
// and end in UTC, duration, frames, beacons, duplicates, missing beacons and
// the longest silence) under an "All passes" row, and the silence that
// parts two passes (a setting).

#include <QWidget>
#include <memory>

#include "station/frames/capture_index.h"
#include "telemetry/passes.h"

class QLabel;
class QSpinBox;
class QTableWidget;

namespace station_app {

class PassList : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAllPasses = -1;

  explicit PassList(QWidget* parent = nullptr);

  void setInsight(std::shared_ptr<const station::CaptureIndex> capture,
                  std::shared_ptr<const telemetry::CaptureInsight> insight);
  // Row 0 is "All passes", row p + 1 pass p.
  QTableWidget* table() const { return table_; }
  int chosenPass() const;
  void choosePass(int pass);  // kAllPasses or a pass from 0; emits passChosen when it changes

  int silenceMinutes() const;
  void setSilenceMinutes(int minutes);

 signals:
  void passChosen(int pass);
  void silenceChanged(int minutes);

 private:
  QTableWidget* table_;
  QSpinBox* silence_;
  QLabel* interval_;
  int chosen_ = kAllPasses;
};

}  // namespace station_app
