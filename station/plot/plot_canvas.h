#pragma once
// The chart's view (inside the plot only): turns the mouse, the wheel and
// the keys into requests (zoom here, pan, zoom to this band, a click, a
// hover) and draws the rubber band. What the requests mean is the plot's.

#include <QChartView>
#include <QPoint>
#include <QPointF>

class QRubberBand;

namespace station {

class PlotCanvas : public QChartView {
  Q_OBJECT

 public:
  static constexpr double kWheelZoom = 1.25;  // one notch of the wheel
  static constexpr double kKeyZoom = 1.5;     // one press of + or -

  explicit PlotCanvas(QChart* chart, QWidget* parent = nullptr);

  // The plot area in the view's coordinates.
  QRectF plot_area() const;

 signals:
  // Zoom the time axis by `factor` (above 1: in) keeping the time under `x` in place.
  void zoomAt(qreal x, double factor);
  // Move the view by a fraction of its width (positive: later).
  void panBy(double fraction);
  // Show the times between two x coordinates of the view.
  void bandChosen(qreal left, qreal right);
  void resetRequested();
  void clickedAt(QPointF pos);
  void hoveredAt(QPointF pos, QPoint global_pos);
  void hoverLeft();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void cancel_band();

  QRubberBand* band_ = nullptr;
  QPointF press_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace station
