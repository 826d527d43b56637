#include "tools/artwork/icons.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <algorithm>
#include <array>

#include "tools/artwork/satellite_symbol.h"

namespace artwork {

namespace {

// Every icon is drawn on a canvas of 256 x 256 units.
constexpr double kCanvas = 256;

struct Scale {
  double pixel;  // units per pixel of the picture being drawn
  bool small;    // 16 to 24 pixels: fewer details
  // A line width that stays at least one pixel wide.
  double line(double units) const { return std::max(units, pixel); }
};

const QColor kLight(238, 241, 246);
const QColor kNavy(31, 63, 122);
const QColor kSolarBlue(47, 111, 224);

QPainterPath tile_path() {
  QPainterPath tile;
  tile.addRoundedRect(QRectF(16, 16, 224, 224), 44, 44);
  return tile;
}

// A rounded square in a vertical gradient, the ground of both window icons.
void draw_tile(QPainter& painter, const QColor& top, const QColor& bottom) {
  QLinearGradient ground(0, 16, 0, 240);
  ground.setColorAt(0, top);
  ground.setColorAt(1, bottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ground);
  painter.drawPath(tile_path());
}

void draw_tile_edge(QPainter& painter, const Scale& scale) {
  painter.setPen(QPen(QColor(255, 255, 255, 70), scale.line(3)));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(tile_path());
}

void draw_stars(QPainter& painter) {
  static constexpr std::array<std::array<double, 3>, 9> kStars = {{
      {44, 52, 2.5}, {78, 34, 1.8}, {212, 44, 2.2}, {222, 150, 1.8}, {58, 110, 1.6},
      {196, 212, 2.0}, {104, 72, 1.4}, {226, 96, 1.4}, {34, 160, 1.8},
  }};
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 200));
  for (const auto& [x, y, radius] : kStars) painter.drawEllipse(QPointF(x, y), radius, radius);
}

// The satellite symbol at `centre`, `size` units across, in light colours for a dark ground.
void draw_symbol(QPainter& painter, const Scale& scale, QPointF centre, double size, const SymbolStyle& colours) {
  const double factor = size / 32;  // the symbol is 32 units across
  SymbolStyle style = colours;
  style.line_width = std::max(1.6, scale.pixel / factor);
  style.outline_width = std::max(0.6, scale.pixel / factor);
  if (scale.small) style.cell_lines = QColor();
  painter.save();
  painter.translate(centre);
  painter.scale(factor, factor);
  draw_satellite_symbol(painter, style);
  painter.restore();
}

const SymbolStyle kSymbolOnDark{.body = kLight, .panels = kSolarBlue, .lines = kLight,
                                .outline = kLight, .cell_lines = QColor(190, 210, 255)};
const SymbolStyle kSymbolOnPaper{.body = kNavy, .panels = kSolarBlue, .lines = kNavy,
                                 .outline = kNavy, .cell_lines = QColor(190, 210, 255)};

// The decoder: the satellite over the Earth's limb on a night-blue tile.
void draw_decoder(QPainter& painter, const Scale& scale) {
  draw_tile(painter, QColor(11, 23, 51), QColor(31, 63, 122));
  if (!scale.small) draw_stars(painter);
  const QPointF earth_centre(20, 470);
  QPainterPath earth;
  earth.addEllipse(earth_centre, 280, 280);
  QPainterPath halo;
  halo.addEllipse(earth_centre, 294, 294);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(120, 190, 255, 110));
  painter.drawPath(halo.subtracted(earth).intersected(tile_path()));
  QRadialGradient ocean(QPointF(60, 200), 260);
  ocean.setColorAt(0, QColor(80, 160, 230));
  ocean.setColorAt(0.5, QColor(30, 90, 170));
  ocean.setColorAt(1, QColor(12, 42, 95));
  painter.setBrush(ocean);
  painter.drawPath(earth.intersected(tile_path()));
  draw_symbol(painter, scale, QPointF(138, 110), 144, kSymbolOnDark);
  draw_tile_edge(painter, scale);
}

// The station: a dish on the ground hearing the satellite, on a sea-green tile.
void draw_station(QPainter& painter, const Scale& scale) {
  draw_tile(painter, QColor(12, 46, 44), QColor(27, 100, 87));
  if (!scale.small) draw_stars(painter);
  const QPointF satellite(176, 80);
  draw_symbol(painter, scale, satellite, 100, kSymbolOnDark);

  // Radio waves from the satellite towards the dish.
  QPen wave(QColor(255, 255, 255, 210), scale.line(9));
  wave.setCapStyle(Qt::RoundCap);
  painter.setPen(wave);
  painter.setBrush(Qt::NoBrush);
  const int waves = scale.small ? 2 : 3;
  for (int k = 0; k < waves; ++k) {
    const double radius = 50 + 22 * k;
    painter.drawArc(QRectF(satellite.x() - radius, satellite.y() - radius, 2 * radius, 2 * radius), 202 * 16, 46 * 16);
  }

  // The dish: a bowl turned up towards the satellite, its feed, a mast and a foot.
  painter.setPen(QPen(kLight, scale.line(10), Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(76, 184), QPointF(76, 220));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kLight);
  painter.drawRoundedRect(QRectF(50, 214, 52, 12), 4, 4);
  painter.save();
  painter.translate(76, 180);
  painter.rotate(45);
  QPainterPath bowl;
  bowl.moveTo(-46, -10);
  bowl.quadTo(0, 46, 46, -10);
  bowl.quadTo(0, 16, -46, -10);
  painter.drawPath(bowl);
  painter.setPen(QPen(kLight, scale.line(6), Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(0, 16), QPointF(0, -30));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(0, -32), 7, 7);
  painter.restore();
  draw_tile_edge(painter, scale);
}

// The capture file: a sheet with a folded corner, the satellite and rows of hex pairs.
void draw_capture(QPainter& painter, const Scale& scale) {
  QPainterPath sheet;
  sheet.moveTo(56, 20);
  sheet.lineTo(172, 20);
  sheet.lineTo(212, 60);
  sheet.lineTo(212, 236);
  sheet.lineTo(56, 236);
  sheet.closeSubpath();
  QLinearGradient paper(0, 20, 0, 236);
  paper.setColorAt(0, Qt::white);
  paper.setColorAt(1, QColor(223, 228, 236));
  const QPen edge(QColor(107, 114, 128), scale.line(4), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  painter.setPen(edge);
  painter.setBrush(paper);
  painter.drawPath(sheet);
  QPainterPath fold;
  fold.moveTo(172, 20);
  fold.lineTo(172, 60);
  fold.lineTo(212, 60);
  fold.closeSubpath();
  painter.setBrush(QColor(197, 204, 216));
  painter.drawPath(fold);

  draw_symbol(painter, scale, QPointF(132, 98), scale.small ? 120 : 100, kSymbolOnPaper);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(154, 163, 181));
  if (scale.small) {
    for (const double y : {170.0, 200.0}) painter.drawRect(QRectF(76, y, 116, 14));
    return;
  }
  for (int row = 0; row < 4; ++row) {
    const int pairs = row == 3 ? 3 : 5;
    for (int pair = 0; pair < pairs; ++pair) {
      painter.drawRoundedRect(QRectF(76 + pair * 24, 158 + row * 18, 17, 9), 3, 3);
    }
  }
}

struct Icon {
  const char* name;
  const char* title;
  void (*draw)(QPainter&, const Scale&);
};

constexpr std::array<Icon, 3> kIcons = {{
    {"decoder", "TAPIR1 decoder", draw_decoder},
    {"station", "TAPIR1 station", draw_station},
    {"capture", "KISS capture of TAPIR1", draw_capture},
}};

QImage raster(const Icon& icon, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kCanvas, size / kCanvas);
  icon.draw(painter, {kCanvas / size, size < 32});
  return image;
}

bool write_svg(const Icon& icon, const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(kCanvas, kCanvas));
  svg.setViewBox(QRectF(0, 0, kCanvas, kCanvas));
  svg.setTitle(QString::fromLatin1(icon.title));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  // The generator writes the painter's font into every group; an icon without
  // text still needs a valid one there.
  QFont font;
  font.setPixelSize(16);
  painter.setFont(font);
  painter.setRenderHint(QPainter::Antialiasing);
  icon.draw(painter, {1, false});
  return painter.end();
}

}  // namespace

bool write_icons(const QString& folder, const std::vector<int>& sizes) {
  for (const Icon& icon : kIcons) {
    const QString stem = folder + '/' + QString::fromLatin1(icon.name);
    for (const int size : sizes) {
      if (!raster(icon, size).save(stem + QStringLiteral("-%1.png").arg(size), "PNG")) return false;
    }
    if (!write_svg(icon, stem + QStringLiteral(".svg"))) return false;
  }
  return true;
}

}  // namespace artwork
