#pragma once
// Settings > Limits: the red and amber limits of each numeric beacon field,
// a row per field; an empty cell is no limit.

#include <QDialog>

#include "telemetry/beacon_limits.h"

class QLabel;
class QTableWidget;

namespace station_app {

class LimitsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit LimitsDialog(const telemetry::BeaconLimits& limits, QWidget* parent = nullptr);

  // The limits as edited (valid once accepted).
  telemetry::BeaconLimits limits() const { return limits_; }
  QTableWidget* table() const { return table_; }

  void accept() override;  // refuses a cell that is not a number

 private:
  void fill(const telemetry::BeaconLimits& limits);

  telemetry::BeaconLimits limits_;
  std::vector<std::size_t> fields_;  // the kBeaconFields row of each table row
  QTableWidget* table_;
  QLabel* error_;
};

}  // namespace station_app
