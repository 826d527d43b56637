/*
 * Draws a small satellite symbol in the painter's current coordinates and renders it as the window
 * icon. draw_satellite_symbol saves the painter state and turns it by 45 degrees. It then draws
 * the body, both panels, an optional cell grid, the panel arms and an antenna ending in a dot, and
 * restores the state so the caller's painter is left unchanged. window_icon moves the origin to
 * the centre of a transparent 32 x 32 image and calls it in black.
 */
#include "tools/artwork/satellite_symbol.h"

#include <QPainter>
#include <array>

namespace artwork {

namespace {

// The body is 9 units square around the origin; the panels start at x = 7, and the arms fill the
// gap from the body edge at 4.5.
const QRectF kBody(-4.5, -4.5, 9, 9);
const std::array<QRectF, 2> kPanels = {QRectF(-15, -3.5, 8, 7), QRectF(7, -3.5, 8, 7)};

// Two rows of three cells on each panel.
void draw_cells(QPainter& painter, const QRectF& panel, const QColor& colour, double width) {
  painter.setPen(QPen(colour, width));
  painter.drawLine(QPointF(panel.left(), panel.center().y()), QPointF(panel.right(), panel.center().y()));
  // Columns 1 and 2 cut each panel into thirds; for the left panel (left -15, width 8) they fall
  // at about -12.33 and -9.67.
  for (int column = 1; column < 3; ++column) {
    const double x = panel.left() + panel.width() * column / 3;
    painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
  }
}

}  // namespace

void draw_satellite_symbol(QPainter& painter, const SymbolStyle& style) {
  painter.save();
  painter.rotate(-45);
  // An invalid outline colour means no pen at all, so body and panels are filled only.
  painter.setPen(style.outline.isValid() ? QPen(style.outline, style.outline_width) : QPen(Qt::NoPen));
  painter.setBrush(style.body);
  painter.drawRect(kBody);
  painter.setBrush(style.panels);
  for (const QRectF& panel : kPanels) painter.drawRect(panel);
  if (style.cell_lines.isValid()) {
    for (const QRectF& panel : kPanels) draw_cells(painter, panel, style.cell_lines, style.outline_width / 2);
  }
  painter.setPen(QPen(style.lines, style.line_width));
  painter.drawLine(QPointF(-7, 0), QPointF(-4.5, 0));  // panel arms
  painter.drawLine(QPointF(4.5, 0), QPointF(7, 0));
  painter.drawLine(QPointF(0, -4.5), QPointF(0, -11));  // antenna
  painter.setBrush(style.lines);
  painter.drawEllipse(QPointF(0, -12), 1.2, 1.2);
  painter.restore();
}

QImage window_icon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(16, 16);
  // Outline and cell lines stay invalid, so the icon is a plain black shape with no cell grid.
  draw_satellite_symbol(painter, {.body = Qt::black, .panels = Qt::black, .lines = Qt::black});
  return image;
}

}  // namespace artwork
