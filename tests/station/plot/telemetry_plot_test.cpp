// The telemetry plot on the offscreen platform: clicks, marks, zoom, gaps,
// bands, the tooltip, export and live appends, checked through what it
// draws and the signals it sends.

#include "station/plot/telemetry_plot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include "tests/platform/temp_dir.h"
#include "tests/support/qt_application.h"

namespace {

using station::PlotSamples;
using station::TelemetryPlot;
using station::TimeBase;

constexpr double kStart = 1714564800000.0;  // 2024-05-01 12:00:00 UTC
constexpr double kSpacing = 10000;          // a beacon every 10 s
constexpr double kSatelliteLag = 2500;      // the satellite's clock is behind

QApplication& application() { return test_support::qt_application<QApplication>("station_plot_test"); }

double received(std::int64_t frame) { return kStart + kSpacing * static_cast<double>(frame - 1); }

// Beacons first..first+count-1: volts, milliamperes and degrees that all vary.
PlotSamples beacons(std::int64_t first, int count) {
  PlotSamples s;
  s.values.resize(3);
  for (std::int64_t f = first; f < first + count; ++f) {
    s.frames.push_back(f);
    s.reception_ms.push_back(received(f));
    s.satellite_ms.push_back(received(f) - kSatelliteLag);
    s.values[0].push_back(3.6 + 0.1 * static_cast<double>(f % 7));
    s.values[1].push_back(-500.0 + 37.0 * static_cast<double>(f % 11));
    s.values[2].push_back(20 + 5 * std::sin(static_cast<double>(f)));
  }
  return s;
}

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    plot = std::make_unique<TelemetryPlot>();
    plot->setSeries({{"Battery voltage", "V", {}, 3}, {"Current", "mA", {}, 0}, {"Temperature", "°C", {}, 1}});
    plot->setSamples(beacons(1, 40));
    plot->resize(900, 450);
    plot->show();
    settle();
  }

  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    plot->flush();
  }

  QWidget* canvas() { return plot->findChild<QGraphicsView*>()->viewport(); }
  QPoint on_canvas(QPointF in_plot) { return canvas()->mapFrom(plot.get(), in_plot.toPoint()); }
  QPointF at(std::int64_t frame, int series = 0) {
    const auto pos = plot->valuePosition(series, frame);
    EXPECT_TRUE(pos) << "frame " << frame << " of series " << series << " is not drawn";
    return pos.value_or(QPointF());
  }
  QImage picture() { return plot->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Pixels of one column between two rows that match a colour test.
  template <class Test>
  int count_in_column(const QImage& image, int x, int top, int bottom, Test test) {
    int n = 0;
    for (int y = top; y <= bottom; ++y) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  }

  void wheel(QPointF pos, int degrees_times_8) {
    const QPoint at = on_canvas(pos);
    QWheelEvent event(at, canvas()->mapToGlobal(at), QPoint(), QPoint(0, degrees_times_8), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas(), &event);
  }

  std::unique_ptr<TelemetryPlot> plot;
};

bool is_cursor(const QColor& c) {
  return c.red() < 110 && c.green() < 110 && c.blue() < 110 &&
         std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 25;
}
bool is_blue_line(const QColor& c) { return c.blue() > 120 && c.red() < 90 && c.blue() - c.red() > 80; }

TEST_F(PlotTest, AClickOnADrawnValueGivesItsFrame) {
  QSignalSpy clicked(plot.get(), &TelemetryPlot::frameClicked);
  const std::pair<std::int64_t, int> targets[] = {{1, 0}, {17, 1}, {23, 2}, {40, 0}, {40, 1}};
  for (const auto& [frame, series] : targets) {
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, on_canvas(at(frame, series)));
    ASSERT_EQ(clicked.size(), 1) << "frame " << frame;
    EXPECT_EQ(clicked.takeFirst().at(0).toLongLong(), frame);
    EXPECT_EQ(plot->frameAt(at(frame, series).toPoint()), frame);
  }
  // A few pixels off still finds it; far from every value finds nothing.
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, on_canvas(at(9) + QPointF(3, -3)));
  ASSERT_EQ(clicked.size(), 1);
  EXPECT_EQ(clicked.takeFirst().at(0).toLongLong(), 9);
  const QPointF between = (at(9) + at(10)) / 2 + QPointF(0, -200);
  EXPECT_EQ(plot->frameAt(between.toPoint()), std::nullopt);

  // Shown alone, a series is the only one to pick from.
  plot->showOnlySeries(1);
  settle();
  EXPECT_EQ(plot->valuePosition(0, 5), std::nullopt);
  EXPECT_EQ(plot->frameAt(at(5, 1).toPoint()), 5);
}

TEST_F(PlotTest, TheCurrentFrameIsMarkedWhereItsValueIsDrawn) {
  const int top = static_cast<int>(std::min(at(1).y(), at(7).y())) - 20;
  const int bottom = static_cast<int>(std::max(at(1).y(), at(7).y())) + 20;
  for (const std::int64_t frame : {12, 31}) {
    plot->setCurrentFrame(frame);
    settle();
    const QImage image = picture();
    const int x = static_cast<int>(std::lround(at(frame).x()));
    int on_line = 0;
    for (int dx = -1; dx <= 1; ++dx) on_line = std::max(on_line, count_in_column(image, x + dx, top, bottom, is_cursor));
    EXPECT_GT(on_line, (bottom - top) / 3) << "frame " << frame;  // a dashed line
    EXPECT_EQ(count_in_column(image, x + 12, top, bottom, is_cursor), 0) << "frame " << frame;
  }
  plot->setCurrentFrame(std::nullopt);
  settle();
  EXPECT_EQ(count_in_column(picture(), static_cast<int>(std::lround(at(31).x())), top, bottom, is_cursor), 0);

  // A chosen frame gets a ring: its value's pixel turns from the line's colour to white.
  const QPoint value = at(20).toPoint();
  EXPECT_TRUE(is_blue_line(picture().pixelColor(value)));
  plot->setSelectedFrames({20, 33});
  settle();
  EXPECT_EQ(picture().pixelColor(value), QColor(Qt::white));
}

TEST_F(PlotTest, WheelAndBandZoomInAndResetRestoresTheFullRange) {
  QSignalSpy zoomed(plot.get(), &TelemetryPlot::zoomedChanged);
  const auto full = plot->viewRange();
  EXPECT_EQ(full, plot->fullRange());
  EXPECT_FALSE(plot->isZoomed());

  // Two notches of the wheel at frame 30: its time stays under the mouse.
  const QPointF frame30 = at(30);
  wheel(frame30, 240);
  settle();
  ASSERT_TRUE(plot->isZoomed());
  ASSERT_EQ(zoomed.size(), 1);
  EXPECT_TRUE(zoomed.takeFirst().at(0).toBool());
  const auto [from, to] = plot->viewRange();
  EXPECT_NEAR((to - from) * 1.25 * 1.25, full.second - full.first, 1);
  EXPECT_NEAR(at(30).x(), frame30.x(), 1);

  // A band dragged from frame 31 to frame 35 shows just those times.
  QTest::mousePress(canvas(), Qt::LeftButton, {}, on_canvas(at(31)));
  QTest::mouseMove(canvas(), on_canvas((at(31) + at(35)) / 2));
  QTest::mouseMove(canvas(), on_canvas(at(35)));
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, on_canvas(at(35)));
  settle();
  const double pixel = (to - from) / 800;  // a pixel's worth of time, at most
  EXPECT_NEAR(plot->viewRange().first, received(31), 2 * pixel);
  EXPECT_NEAR(plot->viewRange().second, received(35), 2 * pixel);
  EXPECT_EQ(plot->frameAt(at(33).toPoint()), 33);

  plot->resetZoom();
  settle();
  EXPECT_FALSE(plot->isZoomed());
  EXPECT_EQ(plot->viewRange(), full);
  ASSERT_EQ(zoomed.size(), 1);
  EXPECT_FALSE(zoomed.takeFirst().at(0).toBool());
}

TEST_F(PlotTest, ZoomsToATimeRangeOrToFramesAlongEitherClock) {
  plot->zoomToRange(received(10), received(20));
  settle();
  EXPECT_TRUE(plot->isZoomed());
  EXPECT_EQ(plot->viewRange(), std::pair(received(10), received(20)));
  EXPECT_EQ(plot->frameAt(at(15).toPoint()), 15);
  const QRect shown = plot->rect();
  EXPECT_FALSE(shown.contains(plot->valuePosition(0, 25).value().toPoint()));

  // A pass of frames 5 to 8: just those, with a little room.
  ASSERT_TRUE(plot->zoomToFrames(5, 8));
  auto [from, to] = plot->viewRange();
  EXPECT_LT(from, received(5));
  EXPECT_GT(from, received(4));
  EXPECT_GT(to, received(8));
  EXPECT_LT(to, received(9));
  EXPECT_FALSE(plot->zoomToFrames(100, 200));

  // Along the satellite's clock the same frames stay in view.
  QSignalSpy base(plot.get(), &TelemetryPlot::timeBaseChanged);
  plot->setTimeBase(TimeBase::satellite);
  ASSERT_EQ(base.size(), 1);
  std::tie(from, to) = plot->viewRange();
  EXPECT_LT(from, received(5) - kSatelliteLag);
  EXPECT_GT(from, received(4) - kSatelliteLag);
  EXPECT_GT(to, received(8) - kSatelliteLag);

  // Wider than all the samples is no zoom; narrower than a second is a second.
  plot->zoomToRange(received(1) - 1e9, received(40) + 1e9);
  EXPECT_FALSE(plot->isZoomed());
  plot->zoomToRange(received(3), received(3) + 10);
  std::tie(from, to) = plot->viewRange();
  EXPECT_DOUBLE_EQ(to - from, 1000);
}

TEST_F(PlotTest, NeverDrawsALineAcrossAGap) {
  // Voltage 3.6 everywhere: a horizontal line, with a gap after frame 20.
  PlotSamples flat = beacons(1, 40);
  std::fill(flat.values[0].begin(), flat.values[0].end(), 3.6);
  flat.breaks = {20};
  plot->setSamples(flat);
  plot->showOnlySeries(0);
  settle();
  const int y = static_cast<int>(std::lround(at(20).y()));
  const int gap_from = static_cast<int>(at(20).x()) + 6, gap_to = static_cast<int>(at(21).x()) - 6;
  const int inside_from = static_cast<int>(at(10).x()) + 6, inside_to = static_cast<int>(at(11).x()) - 6;
  ASSERT_GT(gap_to - gap_from, 4);
  auto blue_between = [&](const QImage& image, int left, int right) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += count_in_column(image, x, y - 2, y + 2, is_blue_line) > 0 ? 1 : 0;
    return n;
  };
  QImage image = picture();
  EXPECT_EQ(blue_between(image, gap_from, gap_to), 0);
  EXPECT_EQ(blue_between(image, inside_from, inside_to), inside_to - inside_from + 1);

  plot->setBreaks({});
  settle();
  image = picture();
  EXPECT_EQ(blue_between(image, gap_from, gap_to), gap_to - gap_from + 1);
}

TEST_F(PlotTest, DrawsLimitBandsBehindTheLine) {
  // Voltage low for frames 1 to 20, high after; a green band from 4.0 up.
  PlotSamples steps = beacons(1, 40);
  for (std::size_t i = 0; i < 40; ++i) steps.values[0][i] = i < 20 ? 3.55 : 4.45;
  plot->setSamples(steps);
  plot->showOnlySeries(0);
  plot->setBands(0, {{4.0, INFINITY, QColor(0, 170, 0)}});
  settle();
  const QImage image = picture();
  auto greenish = [](const QColor& c) { return c.green() > c.red() + 20 && c.green() > c.blue() + 20; };
  EXPECT_TRUE(greenish(image.pixelColor(QPoint(static_cast<int>(at(10).x()), static_cast<int>(at(30).y())))));
  EXPECT_EQ(image.pixelColor(QPoint(static_cast<int>(at(30).x()), static_cast<int>(at(10).y()))),
            QColor(Qt::white));
  EXPECT_TRUE(is_blue_line(image.pixelColor(at(30).toPoint())));  // the line stays on top
}

TEST_F(PlotTest, HoveringAValueShowsItWithItsUnitAndFrame) {
  QTest::mouseMove(canvas(), on_canvas(at(12, 0)));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Battery voltage: 4.100 V\nFrame 12\nReceived 2024-05-01 12:01:50 UTC");
  QTest::mouseMove(canvas(), on_canvas(at(12, 0) + QPointF(0, -300)));
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));  // it fades out
}

TEST_F(PlotTest, ExportsThePictureAtTheSizeAskedAndLeavesTheScreenAlone) {
  test_support::TempDir dir;
  plot->zoomToFrames(5, 30);
  settle();
  const auto range = plot->viewRange();
  const QPointF frame12 = at(12);

  const QString png = QString::fromStdString(dir.file("plot.png"));
  ASSERT_EQ(plot->exportPng(png, QSize(1280, 720)), std::nullopt);
  const QImage image(png);
  EXPECT_EQ(image.size(), QSize(1280, 720));
  int blue = 0;
  for (int x = 0; x < image.width(); x += 2) blue += count_in_column(image, x, 0, image.height() - 1, is_blue_line);
  EXPECT_GT(blue, 200);  // the line is there

  const QString svg = QString::fromStdString(dir.file("plot.svg"));
  ASSERT_EQ(plot->exportSvg(svg, QSize(640, 360)), std::nullopt);
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  EXPECT_EQ(xml.attributes().value("viewBox"), QStringLiteral("0 0 640 360"));
  int elements = 1;
  while (!xml.atEnd()) elements += xml.readNext() == QXmlStreamReader::StartElement ? 1 : 0;
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(elements, 50);

  EXPECT_EQ(plot->viewRange(), range);
  EXPECT_EQ(at(12), frame12);

  // Where no file can be, the reason comes back and nothing is left.
  const auto error = plot->exportPng(QString::fromStdString(dir.file("no/such/folder/plot.png")), QSize(100, 100));
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->isEmpty());
  EXPECT_EQ(plot->exportSvg(svg, QSize(0, 10)).has_value(), true);
  EXPECT_TRUE(QFile::exists(svg));  // the earlier picture stays
}

TEST_F(PlotTest, LiveAppendsAreDrawnTogetherOncePerRefresh) {
  QSignalSpy refreshed(plot.get(), &TelemetryPlot::refreshed);
  // Frames arriving one by one, the event loop running in between: nothing
  // is drawn until the refresh interval is over (here: until flush()).
  plot->setRefreshInterval(60 * 60 * 1000);
  for (std::int64_t f = 41; f <= 540; ++f) {
    plot->appendSamples(beacons(f, 1));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(refreshed.size(), 0);
  EXPECT_TRUE(plot->isRefreshPending());
  plot->flush();
  EXPECT_EQ(refreshed.size(), 1);
  EXPECT_EQ(plot->frameAt(at(540).toPoint()), 540);
  EXPECT_EQ(plot->fullRange(), plot->viewRange());

  // Many appends, then the timer by itself: one refresh.
  refreshed.clear();
  plot->setRefreshInterval(20);
  for (std::int64_t f = 541; f <= 640; ++f) plot->appendSamples(beacons(f, 1));
  EXPECT_TRUE(plot->isRefreshPending());
  EXPECT_EQ(refreshed.size(), 0);
  ASSERT_TRUE(refreshed.wait(5000));
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(refreshed.size(), 1);
  EXPECT_FALSE(plot->isRefreshPending());

  // A zoom that shows the newest frame moves along with new ones; one that
  // does not stays where it is.
  plot->zoomToFrames(600, 640);
  const auto following = plot->viewRange();
  plot->appendSamples(beacons(641, 5));
  EXPECT_EQ(plot->viewRange().second - following.second, 5 * kSpacing);
  plot->zoomToFrames(100, 200);
  const auto kept = plot->viewRange();
  plot->appendSamples(beacons(646, 5));
  EXPECT_EQ(plot->viewRange(), kept);
}

TEST_F(PlotTest, KeepsItsSettingsAndRefusesSamplesThatDoNotFit) {
  QSignalSpy width(plot.get(), &TelemetryPlot::lineWidthChanged);
  plot->setProperty("lineWidth", 3.5);
  EXPECT_EQ(plot->lineWidth(), 3.5);
  plot->setLineWidth(40);
  EXPECT_EQ(plot->lineWidth(), 10);
  EXPECT_EQ(width.size(), 2);

  PlotSamples short_values = beacons(100, 5);
  short_values.values[2].pop_back();
  EXPECT_THROW(plot->setSamples(short_values), std::invalid_argument);
  EXPECT_THROW(plot->appendSamples(short_values), std::invalid_argument);
  EXPECT_EQ(plot->samples().size(), 40u);
  settle();
  EXPECT_EQ(plot->frameAt(at(40).toPoint()), 40);
}

}  // namespace
