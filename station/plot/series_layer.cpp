/*
 * Builds and updates the Qt Charts series of one plotted series. The constructor adds a value
 * axis. `add_bands` adds translucent area series for the limits, `add_lines` adds line series for
 * the reduced line's pieces plus one pen-less series drawn only as dot markers, and `add_marks`
 * adds a pen-less series drawn as ring markers. Each series is attached to the shared time axis
 * and to the layer's own axis. `show()` reuses piece series across refreshes, adding more when a
 * reduction needs them and emptying the surplus. `add_lines` must come before `show`,
 * `clear_lines`, `anchor` or `set_line_width`, and `add_marks` before `show_marks`, `raise_marks`
 * or `set_line_width`, since these dereference the series those calls create.
 */
#include "station/plot/series_layer.h"

#include <QAreaSeries>
#include <QChart>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace station {

namespace {

// A round marker, drawn by the line's own item in one paint with no graphics
// item per point (as a scatter series would make). Qt Charts scales the
// image to the series' marker size.
void set_disk_marker(QLineSeries& series, qreal diameter, const QColor& fill, const QColor& rim,
                     qreal rim_width) {
  constexpr int kScale = 4;  // drawn larger, so that scaling down keeps it smooth
  // For example, a diameter of 5 gives a 20 px square image.
  const int side = static_cast<int>(std::ceil(diameter)) * kScale;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The rim width is scaled with the image. A rim width of 0 draws no outline at all.
  painter.setPen(rim_width > 0 ? QPen(rim, rim_width * kScale) : QPen(Qt::NoPen));
  painter.setBrush(fill);
  // The pen is centred on the ellipse's edge, so insetting by half its width keeps the stroke
  // inside the image. For example, a rim of 2 becomes an 8 px pen with an inset of 4.
  const qreal inset = rim_width * kScale / 2;
  painter.drawEllipse(QRectF(inset, inset, side - 2 * inset, side - 2 * inset));
  painter.end();
  // The marker size is in pixels, while the image stays four times larger.
  series.setMarkerSize(std::ceil(diameter));
  series.setLightMarker(image);
}

QPen line_pen(const QColor& color, qreal width) {
  QPen pen(color);
  pen.setWidthF(width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QList<QPointF> to_points(std::span<const DrawnPoint> points) {
  QList<QPointF> out;
  out.reserve(static_cast<qsizetype>(points.size()));
  for (const DrawnPoint& p : points) out.append(QPointF(p.x, p.y));
  return out;
}

// Dots stand for lines too short to draw: a little wider than the line.
void set_dot_marker(QLineSeries& series, const QColor& color, qreal line_width) {
  // At a line width of 2 this gives a 5 px filled disk with no rim.
  set_disk_marker(series, line_width + 3, color, QColor(), 0);
}

// Rings mark chosen frames.
void set_ring_marker(QLineSeries& series, const QColor& color, qreal line_width) {
  // A white disk with a 2 px rim in the series' colour. At a line width of 2 it is 10 px across,
  // large enough to stay visible around a dot or a line.
  set_disk_marker(series, line_width * 2 + 6, Qt::white, color, 2);
}

}  // namespace

SeriesLayer::SeriesLayer(QChart& chart, QAbstractAxis& time_axis, const LayerLook& look)
    : chart_(chart), time_axis_(time_axis), look_(look), axis_(new QValueAxis) {
  axis_->setTitleText(look.title);
  axis_->setLinePenColor(look.color);
  axis_->setLabelsColor(look.color);
  axis_->setTitleBrush(look.color);
  axis_->setGridLineVisible(look.grid);
  axis_->setMinorGridLineVisible(false);
  chart_.addAxis(axis_, look.side);
}

void SeriesLayer::add_series(QLineSeries* series, bool in_legend) {
  chart_.addSeries(series);
  series->attachAxis(&time_axis_);
  series->attachAxis(axis_);
  if (in_legend) return;
  // The series stays out of the legend by hiding its markers, not by removing the series.
  for (QLegendMarker* marker : chart_.legend()->markers(series)) marker->setVisible(false);
}

void SeriesLayer::add_bands(const std::vector<LimitBand>& bands) {
  for (const LimitBand& band : bands) {
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    // The band is filled between the upper and lower series. Parenting them to the area means they
    // are deleted with it.
    auto* area = new QAreaSeries(upper, lower);
    upper->setParent(area);
    lower->setParent(area);
    QColor color = band.color;
    // An opaque colour is drawn with alpha 48 of 255. A colour that already has transparency is
    // used as given.
    if (color.alpha() == 255) color.setAlpha(48);
    area->setPen(Qt::NoPen);
    area->setBrush(color);
    chart_.addSeries(area);
    area->attachAxis(&time_axis_);
    area->attachAxis(axis_);
    for (QLegendMarker* marker : chart_.legend()->markers(area)) marker->setVisible(false);
    // The band's points are left empty here; `update_bands` fills them.
    bands_.push_back({area, upper, lower, band.low, band.high});
  }
}

void SeriesLayer::add_lines() {
  // Creating the first piece here makes `pieces_` non-empty for `anchor()`, and that piece gets
  // the legend entry because `pieces_` was empty when it was added.
  add_piece();
  dots_ = new QLineSeries;
  dots_->setPen(Qt::NoPen);
  set_dot_marker(*dots_, look_.color, look_.line_width);
  add_series(dots_, false);
}

void SeriesLayer::add_marks() {
  marks_ = new QLineSeries;
  marks_->setPen(Qt::NoPen);
  set_ring_marker(*marks_, look_.color, look_.line_width);
  add_series(marks_, false);
}

QLineSeries* SeriesLayer::add_piece() {
  auto* piece = new QLineSeries;
  piece->setName(look_.title);
  piece->setPen(line_pen(look_.color, look_.line_width));
  add_series(piece, pieces_.empty());
  pieces_.push_back(piece);
  return piece;
}

void SeriesLayer::clear_lines() {
  // Only the pieces that held points last time are emptied; the others are already empty.
  for (std::size_t i = 0; i < pieces_shown_; ++i) pieces_[i]->replace(QList<QPointF>());
  pieces_shown_ = 0;
  // An empty dot series is left alone instead of being replaced again.
  if (dots_->count() > 0) dots_->replace(QList<QPointF>());
}

void SeriesLayer::set_scale(const ValueScale& scale) {
  axis_->setRange(scale.low, scale.high);
  axis_->setTickCount(scale.ticks);
  // For example, decimals 2 gives the format "%.2f".
  axis_->setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
}

bool SeriesLayer::show(const ReducedLine& line) {
  // This is measured before `add_piece` grows `pieces_`.
  const bool grew = line.piece_count() > pieces_.size();
  while (pieces_.size() < line.piece_count()) add_piece();
  for (std::size_t i = 0; i < line.piece_count(); ++i) pieces_[i]->replace(to_points(line.piece(i)));
  // Pieces beyond the new count are emptied but kept, so the next refresh can reuse them.
  for (std::size_t i = line.piece_count(); i < pieces_shown_; ++i) pieces_[i]->replace(QList<QPointF>());
  pieces_shown_ = line.piece_count();
  dots_->replace(to_points(line.dots));
  return grew;
}

void SeriesLayer::show_marks(const std::vector<DrawnPoint>& marks) {
  // With no marks now and none shown before, nothing is handed to Qt Charts.
  if (marks.empty() && marks_->count() == 0) return;
  marks_->replace(to_points(marks));
}

void SeriesLayer::update_bands(double from, double to) {
  const double span = axis_->max() - axis_->min();
  // Open band ends are cut one axis span beyond each edge, so infinite limits become finite
  // coordinates outside the view. For example, an axis of 0 to 10 gives a bottom of -10 and a top
  // of 20, so a band from -infinity to 5 is drawn from -10 to 5.
  const double bottom = axis_->min() - span, top = axis_->max() + span;
  for (const Band& band : bands_) {
    const double low = std::max(band.low, bottom), high = std::min(band.high, top);
    // A band entirely outside that reach, or one with a NaN limit, is emptied.
    if (!(low < high)) {
      band.upper->replace(QList<QPointF>());
      band.lower->replace(QList<QPointF>());
      continue;
    }
    band.upper->replace({QPointF(from, high), QPointF(to, high)});
    band.lower->replace({QPointF(from, low), QPointF(to, low)});
  }
}

void SeriesLayer::raise_marks() {
  // Removing and adding again puts the marks last in the chart's series list, so they are drawn on
  // top. `add_series` attaches the axes again and hides the legend marker again.
  chart_.removeSeries(marks_);
  add_series(marks_, false);
}

void SeriesLayer::set_line_width(qreal width) {
  look_.line_width = width;
  for (QLineSeries* piece : pieces_) piece->setPen(line_pen(look_.color, width));
  // Both markers are drawn again because their diameters depend on the line width.
  set_dot_marker(*dots_, look_.color, width);
  set_ring_marker(*marks_, look_.color, width);
}

}  // namespace station
