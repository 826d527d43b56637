#pragma once
// The satellite symbol: a square body turned by 45 degrees, two solar panels and
// an antenna. It is the window icon, and it is drawn on the installed icons.

#include <QColor>
#include <QImage>

class QPainter;

namespace artwork {

struct SymbolStyle {
  QColor body{};
  QColor panels{};
  QColor lines{};         // panel arms and antenna
  double line_width = 1.6;
  QColor outline{};       // around body and panels; invalid: none
  double outline_width = 0;
  QColor cell_lines{};    // the grid of solar cells on the panels; invalid: plain panels
};

// Draws the symbol centred on the painter's origin, 32 units across.
void draw_satellite_symbol(QPainter& painter, const SymbolStyle& style);

// The window icon: the symbol in black on a transparent 32 x 32 picture.
QImage window_icon();

}  // namespace artwork
