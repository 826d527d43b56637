#pragma once
// The Qt Charts objects of one shown series (inside the plot only): its value
// axis, its line pieces, its dots, the marks on chosen frames and its limit
// bands. Every update hands Qt Charts whole point lists.

#include <QColor>
#include <QString>
#include <vector>

#include "station/plot/axis_ticks.h"
#include "station/plot/line_reduction.h"
#include "station/plot/series_info.h"

QT_BEGIN_NAMESPACE
class QAbstractAxis;
class QAreaSeries;
class QChart;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace station {

struct LayerLook {
  QString title;  // of the axis and the legend
  QColor color;
  Qt::Alignment side = Qt::AlignLeft;
  bool grid = true;
  qreal line_width = 2;
};

class SeriesLayer {
 public:
  // Adds the value axis; the series come in the plot's stacking order with
  // the add... calls below (the first added is drawn lowest). The chart
  // owns them all and outlives the layer.
  SeriesLayer(QChart& chart, QAbstractAxis& time_axis, const LayerLook& look);
  SeriesLayer(const SeriesLayer&) = delete;
  SeriesLayer& operator=(const SeriesLayer&) = delete;

  void add_bands(const std::vector<LimitBand>& bands);
  void add_lines();
  void add_marks();

  // The first line piece carries the legend entry and maps values to positions.
  QLineSeries& anchor() const { return *pieces_.front(); }
  QValueAxis& axis() const { return *axis_; }

  // Empties the lines, so that a change of the axes costs nothing before
  // show() brings new points (Qt Charts lays out every point again on both).
  void clear_lines();
  void set_scale(const ValueScale& scale);
  // Draws the reduced line; returns true when it needed more pieces than it
  // had, which then stack above whatever was added after this layer's lines.
  bool show(const ReducedLine& line);
  void show_marks(const std::vector<DrawnPoint>& marks);
  // Spreads the bands over the time range, within the value axis' range.
  void update_bands(double from, double to);
  void set_line_width(qreal width);
  // Puts the marks back on top of everything added since.
  void raise_marks();

 private:
  QLineSeries* add_piece();
  void add_series(QLineSeries* series, bool in_legend);

  QChart& chart_;
  QAbstractAxis& time_axis_;
  LayerLook look_;
  QValueAxis* axis_ = nullptr;
  std::vector<QLineSeries*> pieces_;
  std::size_t pieces_shown_ = 0;
  QLineSeries* dots_ = nullptr;
  QLineSeries* marks_ = nullptr;
  struct Band {
    QAreaSeries* area;
    QLineSeries* upper;
    QLineSeries* lower;
    double low, high;
  };
  std::vector<Band> bands_;
};

}  // namespace station
