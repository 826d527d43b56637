/*
 * Turns mouse, wheel and key events on the chart view into the canvas's own signals, and draws a
 * rubber band for a drag along the time axis. A left press only arms `pressed_`. A move past the
 * platform's drag distance turns it into a drag (`dragging_`) that shows the band, clamped to the
 * plot area, and the release then emits either a click or the band's x range. The wheel and the
 * keys emit zoom and pan requests in fixed steps, and the receiver decides what they do. Escape
 * cancels a drag in progress without emitting anything.
 */
#include "station/plot/plot_canvas.h"

#include <QApplication>
#include <QChart>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace station {

namespace {

constexpr double kPanStep = 0.1;     // of the view's width, per notch or key press
constexpr int kMinBandWidth = 4;     // pixels; a narrower drag is a click

}  // namespace

PlotCanvas::PlotCanvas(QChart* chart, QWidget* parent)
    : QChartView(chart, parent), band_(new QRubberBand(QRubberBand::Rectangle, viewport())) {
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::CrossCursor);
  setRubberBand(QChartView::NoRubberBand);  // ours keeps clicks and the band apart
}

QRectF PlotCanvas::plot_area() const {
  // `plotArea()` is in the chart item's coordinates. It is mapped to the scene and then through
  // the view's transform into viewport pixels, which is what the mouse handlers compare against.
  return viewportTransform().mapRect(chart()->mapRectToScene(chart()->plotArea()));
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QChartView::mousePressEvent(event);
    return;
  }
  // This only arms the gesture; the move and release handlers decide whether it was a click or a
  // band.
  pressed_ = true;
  dragging_ = false;
  press_ = event->position();
  event->accept();
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (!pressed_) {
    emit hoveredAt(pos, event->globalPosition().toPoint());
    return;
  }
  // A little jitter during a click stays below the platform drag distance and so stays a click.
  // Starting a drag hides any hover tooltip.
  if (!dragging_ && (pos - press_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
    emit hoverLeft();
  }
  if (!dragging_) return;
  const QRectF area = plot_area();
  // The band always spans the plot area's full height, and its x range is clamped to it. For
  // example, with the area's left edge at 40, a press at 50 dragged to -30 gives a band starting
  // at 40.
  const qreal left = std::clamp(std::min(press_.x(), pos.x()), area.left(), area.right());
  const qreal right = std::clamp(std::max(press_.x(), pos.x()), area.left(), area.right());
  band_->setGeometry(QRectF(QPointF(left, area.top()), QPointF(right, area.bottom())).toRect());
  band_->show();
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  pressed_ = false;
  // Both the band and the drag state are read before `cancel_band` clears `dragging_` and hides
  // the band.
  const QRect chosen = band_->geometry();
  const bool was_band = dragging_;
  cancel_band();
  if (!was_band) {
    emit clickedAt(event->position());
  } else if (chosen.width() >= kMinBandWidth) {
    // `QRect::right()` is left + width - 1, so adding 1 gives an exclusive right edge. For
    // example, left 100 and width 50 give `right()` 149 and emit (100, 150). A band narrower than
    // `kMinBandWidth` emits nothing, not even a click.
    emit bandChosen(chosen.left(), chosen.right() + 1);
  }
  event->accept();
}

void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like the first.
  mousePressEvent(event);
}

void PlotCanvas::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // A horizontal wheel delta pans. With Shift held, a vertical delta pans too.
  const bool pan = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
  const int notches = pan ? (delta.x() != 0 ? delta.x() : delta.y()) : delta.y();
  if (notches == 0) return;
  if (pan) {
    // `angleDelta` counts 120 per standard notch, so one notch of +120 emits -0.1, a tenth of the
    // view's width towards earlier times.
    emit panBy(-kPanStep * notches / 120.0);
  } else {
    // The factor is `kWheelZoom` raised to the number of notches. One notch up gives 1.25, one
    // notch down 1/1.25 = 0.8, and partial deltas give fractional powers.
    emit zoomAt(event->position().x(), std::pow(kWheelZoom, notches / 120.0));
  }
  event->accept();
}

void PlotCanvas::keyPressEvent(QKeyEvent* event) {
  // Zoom from the keys keeps the middle of the plot area in place.
  const qreal centre = plot_area().center().x();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: emit zoomAt(centre, kKeyZoom); break;
    case Qt::Key_Minus: emit zoomAt(centre, 1 / kKeyZoom); break;
    case Qt::Key_Left: emit panBy(-kPanStep); break;
    case Qt::Key_Right: emit panBy(kPanStep); break;
    case Qt::Key_Home: emit resetRequested(); break;
    case Qt::Key_Escape:
      if (!dragging_) {
        QChartView::keyPressEvent(event);
        return;
      }
      // Clearing `pressed_` makes the coming release go to the base class instead of emitting a
      // click.
      pressed_ = false;
      cancel_band();
      break;
    default: QChartView::keyPressEvent(event); return;
  }
  event->accept();
}

void PlotCanvas::leaveEvent(QEvent* event) {
  // Hides any tooltip once the pointer leaves the view.
  emit hoverLeft();
  QChartView::leaveEvent(event);
}

void PlotCanvas::cancel_band() {
  dragging_ = false;
  band_->hide();
}

}  // namespace station
