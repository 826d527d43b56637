#pragma once
// What the caller says about each series of a telemetry plot.

#include <QColor>
#include <QString>
#include <limits>

namespace station {

struct SeriesInfo {
  QString name;       // "Battery voltage"
  QString unit;       // "V": after each value, and in the axis title
  QColor color;       // invalid: the plot gives one
  int decimals = -1;  // digits after the point in the tooltip; -1: up to 6 significant digits
};

// A band of values drawn across the plot behind a series' line (a red, amber
// or green limit). An open end reaches the edge of the plot.
struct LimitBand {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
  QColor color;  // an opaque colour is drawn see-through, so that line and grid show
};

}  // namespace station
