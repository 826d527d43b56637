/*
 * A widget that wraps a `PlotCanvas` and keeps a private `Impl` holding the samples, series
 * descriptions, bands, zoom and selection. Setters change `Impl` state and either rebuild the
 * chart, when the shown series or the bands change, or request a refresh. Refreshes are coalesced
 * through one single-shot timer, run on the next turn of the event loop for most changes or after
 * `refresh_interval` for appended samples, and only while the widget is visible. `refresh()`
 * reduces each shown series to the view's pixel columns, rescales the value axes, sets the time
 * labels, hands the points to the layers and moves the cursor line. Exporting paints the chart at
 * another size, then lays it out again for the screen.
 */
#include "station/plot/telemetry_plot.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/runtime/errors.h"
#include "platform/runtime/text_file.h"
#include "platform/toolkit/file_names.h"
#include "station/plot/axis_ticks.h"
#include "station/plot/line_reduction.h"
#include "station/plot/plot_canvas.h"
#include "station/plot/series_layer.h"

namespace station {

namespace {

// Colours told apart with any colour vision (Okabe and Ito).
const QColor kPalette[] = {QColor(0x00, 0x72, 0xB2), QColor(0xD5, 0x5E, 0x00),
                           QColor(0x00, 0x9E, 0x73), QColor(0xCC, 0x79, 0xA7),
                           QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9)};
const QColor kCursorColor(0x30, 0x30, 0x30);

constexpr double kSecondMs = 1000;
constexpr double kMinZoomSpanMs = kSecondMs;  // narrower than this shows nothing more
// The full range is at least a minute wide, so a single sample, or samples all at one time, still
// give a usable axis.
constexpr double kMinFullSpanMs = 60 * kSecondMs;
constexpr double kFullMargin = 0.01;          // of the full range, on each side
constexpr double kFramesMargin = 0.02;        // around the frames zoomed to
constexpr std::size_t kMaxLinePieces = 64;    // per series; narrower pieces become dots
constexpr qreal kPickRadius = 8;              // pixels
// The number of time ticks asked for is the column count divided by this, but at least 2. For
// example, 880 columns ask for 8.
constexpr int kTimeLabelWidth = 110;          // pixels a time label needs, with room
// The number of value ticks is the plot height divided by this, clamped to 3..11.
constexpr int kValueLabelHeight = 55;

QString axis_title(const SeriesInfo& info) {
  // A series without a unit is titled by its name alone.
  return info.unit.isEmpty() ? info.name : QStringLiteral("%1 (%2)").arg(info.name, info.unit);
}

QString value_text(const SeriesInfo& info, double value) {
  // With no decimals given, 'g' keeps up to six significant digits. For example, 3.14159265
  // becomes "3.14159".
  const QString number = info.decimals >= 0 ? QString::number(value, 'f', info.decimals)
                                            : QString::number(value, 'g', 6);
  return info.unit.isEmpty() ? number : number + QLatin1Char(' ') + info.unit;
}

// Returns nullopt on success, or the `IoError`'s text on failure.
std::optional<QString> write_file(const QString& path, const QByteArray& bytes) {
  try {
    platform::TextFileWriter file(platform::file_name_bytes(path));
    file.write_bytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.commit();
  } catch (const platform::IoError& error) {
    return QString::fromUtf8(error.what());
  }
  return std::nullopt;
}

}  // namespace

class TelemetryPlot::Impl {
 public:
  explicit Impl(TelemetryPlot& owner);
  ~Impl() {
    // The chart and the canvas outlive this; nothing of theirs may call back.
    QObject::disconnect(chart, nullptr, &owner, nullptr);
    QObject::disconnect(canvas, nullptr, &owner, nullptr);
    layers.clear();
  }

  // `soon` refreshes on the next turn of the event loop. `batched` waits `refresh_interval`, so a
  // burst of appends shares one refresh.
  enum class When { soon, batched };
  void request_refresh(When when);
  void refresh();
  void rebuild();
  QChart* make_chart();
  void add_cursor();

  std::pair<double, double> full_range() const;
  std::pair<double, double> view_range() const { return zoom ? *zoom : full_range(); }
  void set_zoom(std::optional<std::pair<double, double>> wanted);
  void zoom_at(qreal x, double factor);
  double time_at(qreal x) const;

  struct Hit {
    int series;
    std::size_t sample;
  };
  std::optional<Hit> hit_at(QPointF pos);
  QString tooltip(const Hit& hit) const;
  void resolve_selection();
  void paint_at(QPainter& painter, QSize size);

  TelemetryPlot& owner;
  PlotCanvas* canvas;
  // Made anew by rebuild(), with the axes and the cursor line it owns.
  QChart* chart = nullptr;
  QCategoryAxis* time_axis = nullptr;
  QValueAxis* cursor_axis = nullptr;
  QLineSeries* cursor_line = nullptr;
  QTimer timer;
  // This is true from a request until `refresh()` runs. `flush()` and `showEvent` rely on it.
  bool pending = false;
  int refresh_interval = 150;

  std::vector<SeriesInfo> series;
  std::vector<std::vector<LimitBand>> bands;
  SampleStore store;
  std::vector<std::unique_ptr<SeriesLayer>> layers;
  std::vector<int> layer_series;  // the series each layer shows
  // One per layer, with the same index as `layers`.
  std::vector<ReducedLine> reduced;
  std::vector<DrawnPoint> marks;

  TimeBase base = TimeBase::reception;
  int shown = kAllSeries;
  qreal line_width = 2;
  // With nullopt the view is the full range, which follows the data as it grows.
  std::optional<std::pair<double, double>> zoom;
  std::optional<std::int64_t> current_frame;
  std::vector<std::int64_t> selected_frames;
  std::vector<std::size_t> selected_samples;  // ascending
  // Used to emit `viewRangeChanged` only when the range moves.
  std::optional<std::pair<double, double>> last_range;
  // The plot area's size at the last refresh, so that a `plotAreaChanged` with the same size
  // triggers nothing.
  QSizeF last_area;
  // The labels now on the time axis. `rebuild` clears them because a new chart's axis starts
  // empty.
  QStringList time_labels;
};

TelemetryPlot::Impl::Impl(TelemetryPlot& owner_)
    : owner(owner_), canvas(new PlotCanvas(new QChart, &owner_)) {
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &owner, [this] {
    // While hidden the refresh is skipped and `pending` stays true, so `showEvent` requests it
    // again.
    if (owner.isVisible()) refresh();
  });
  QObject::connect(canvas, &PlotCanvas::zoomAt, &owner, [this](qreal x, double f) { zoom_at(x, f); });
  QObject::connect(canvas, &PlotCanvas::panBy, &owner, [this](double fraction) {
    // Panning only moves a zoomed view, because an unzoomed view already covers the full range.
    if (!zoom) return;
    // For example, a zoom of 1000..11000 panned by 0.1 shifts by 1000 to 2000..12000. `set_zoom`
    // then pushes it back inside the full range if needed.
    const double shift = fraction * (zoom->second - zoom->first);
    set_zoom(std::pair(zoom->first + shift, zoom->second + shift));
  });
  QObject::connect(canvas, &PlotCanvas::bandChosen, &owner, [this](qreal left, qreal right) {
    // `set_zoom` orders the two times and enforces the minimum width.
    set_zoom(std::pair(time_at(left), time_at(right)));
  });
  QObject::connect(canvas, &PlotCanvas::resetRequested, &owner, [this] { set_zoom(std::nullopt); });
  QObject::connect(canvas, &PlotCanvas::clickedAt, &owner, [this](QPointF pos) {
    // A click emits the frame of the nearest sample within the pick radius; a click away from
    // every sample does nothing.
    if (const auto hit = hit_at(pos)) emit owner.frameClicked(store.frames()[hit->sample]);
  });
  QObject::connect(canvas, &PlotCanvas::hoveredAt, &owner, [this](QPointF pos, QPoint global) {
    if (const auto hit = hit_at(pos)) {
      QToolTip::showText(global, tooltip(*hit), canvas->viewport());
    } else {
      QToolTip::hideText();
    }
  });
  QObject::connect(canvas, &PlotCanvas::hoverLeft, &owner, [] { QToolTip::hideText(); });
}

void TelemetryPlot::Impl::request_refresh(When when) {
  pending = true;
  if (when == When::batched) {
    // A running timer is not restarted, so a steady stream of appends cannot keep pushing the
    // refresh back.
    if (!timer.isActive()) timer.start(refresh_interval);
  } else if (!timer.isActive() || timer.interval() != 0) {
    timer.start(0);
  }
}

// A chart of its own for each set of shown series: Qt Charts 6.4 leaves a
// removed axis drawn until the event loop deletes it, and never in a program
// without one, so axes are never removed. Series go in in their stacking
// order: all bands, then all lines, then the marks and the cursor.
void TelemetryPlot::Impl::rebuild() {
  // Layers refer to the old chart, so they go first; the old chart is deleted only once the canvas
  // holds the new one.
  layers.clear();
  QChart* old = canvas->chart();
  chart = make_chart();
  canvas->setChart(chart);
  delete old;

  layer_series.clear();
  for (int s = 0; s < static_cast<int>(series.size()); ++s) {
    // `shown` is either `kAllSeries` or the index of the one series shown.
    if (shown == kAllSeries || shown == s) layer_series.push_back(s);
  }
  for (std::size_t k = 0; k < layer_series.size(); ++k) {
    const auto s = static_cast<std::size_t>(layer_series[k]);
    LayerLook look;
    look.title = axis_title(series[s]);
    // The palette is indexed by series, not by layer, so a series keeps its colour when shown
    // alone.
    look.color = series[s].color.isValid() ? series[s].color : kPalette[s % std::size(kPalette)];
    // Value axes alternate sides: the first layer's axis goes left, the second right, and so on.
    // Only the first draws grid lines.
    look.side = k % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight;
    look.grid = k == 0;
    look.line_width = line_width;
    layers.push_back(std::make_unique<SeriesLayer>(*chart, *time_axis, look));
  }
  for (std::size_t k = 0; k < layers.size(); ++k) {
    layers[k]->add_bands(bands[static_cast<std::size_t>(layer_series[k])]);
  }
  for (auto& layer : layers) layer->add_lines();
  for (auto& layer : layers) layer->add_marks();
  add_cursor();
  reduced.assign(layers.size(), ReducedLine());
  time_labels.clear();
  // Resetting this makes the next refresh announce the range for the new chart even if the range
  // is unchanged.
  last_range.reset();
  request_refresh(When::soon);
}

QChart* TelemetryPlot::Impl::make_chart() {
  auto* made = new QChart;
  made->setBackgroundRoundness(0);
  made->layout()->setContentsMargins(0, 0, 0, 0);
  made->setMargins(QMargins(4, 4, 4, 4));
  made->setAnimationOptions(QChart::NoAnimation);
  made->legend()->setAlignment(Qt::AlignTop);
  made->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);

  // A category axis with labels on values lets labels sit at the times `time_ticks` chooses, not
  // at evenly spaced values.
  time_axis = new QCategoryAxis;
  time_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  time_axis->setTruncateLabels(false);
  made->addAxis(time_axis, Qt::AlignBottom);
  cursor_axis = new QValueAxis;  // 0 to 1 from bottom to top, for the cursor line
  cursor_axis->setRange(0, 1);
  cursor_axis->setVisible(false);
  made->addAxis(cursor_axis, Qt::AlignRight);
  // The cursor series is added to the chart later, by `add_cursor`.
  cursor_line = new QLineSeries;
  cursor_line->setPen(QPen(kCursorColor, 1.5, Qt::DashLine));

  QObject::connect(made, &QChart::plotAreaChanged, &owner, [this](const QRectF& area) {
    // Only a change of size triggers a refresh. A refresh that changes label widths can move the
    // area and so request one more.
    if (area.size() != last_area) request_refresh(When::soon);
  });
  return made;
}

// The cursor line goes on top of every series in the chart.
void TelemetryPlot::Impl::add_cursor() {
  // Removing and adding again places the cursor after every series added so far, so it is drawn
  // above them. On a fresh chart the cursor is not in the chart yet, so it is only added.
  if (chart->series().contains(cursor_line)) chart->removeSeries(cursor_line);
  chart->addSeries(cursor_line);
  cursor_line->attachAxis(time_axis);
  cursor_line->attachAxis(cursor_axis);
  for (QLegendMarker* marker : chart->legend()->markers(cursor_line)) marker->setVisible(false);
}

std::pair<double, double> TelemetryPlot::Impl::full_range() const {
  auto extent = store.extent(base);
  if (!extent) {
    // With no known time at all, the range is the last hour up to now.
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    extent.emplace(now - 3600 * kSecondMs, now);
  }
  auto [low, high] = *extent;
  // For example, a single time t gives a span of 0 and becomes t - 30 s .. t + 30 s.
  if (high - low < kMinFullSpanMs) {
    const double middle = low + (high - low) / 2;
    low = middle - kMinFullSpanMs / 2;
    high = middle + kMinFullSpanMs / 2;
  }
  // A 1% margin on each side. For example, a 100 000 ms span gets 1000 ms on each side.
  const double margin = (high - low) * kFullMargin;
  return {low - margin, high + margin};
}

// Keeps a zoom inside the full range and no narrower than a second; a zoom
// as wide as the full range is none.
void TelemetryPlot::Impl::set_zoom(std::optional<std::pair<double, double>> wanted) {
  const bool was_zoomed = zoom.has_value();
  const auto [full_low, full_high] = full_range();
  zoom.reset();
  // Both nullopt and a non-finite bound leave the plot unzoomed.
  if (wanted && std::isfinite(wanted->first) && std::isfinite(wanted->second)) {
    double low = std::min(wanted->first, wanted->second);
    double high = std::max(wanted->first, wanted->second);
    // For example, a request 200 ms wide is widened to 1000 ms around its middle.
    if (high - low < kMinZoomSpanMs) {
      const double middle = low + (high - low) / 2;
      low = middle - kMinZoomSpanMs / 2;
      high = middle + kMinZoomSpanMs / 2;
    }
    // A zoom is shifted, not shrunk, to lie inside the full range. For example, with a full range
    // of 0..100 000, a request for -5000..15 000 shifts by 5000 to 0..20 000. A request at least
    // as wide as the full range leaves no zoom.
    if (high - low < full_high - full_low) {
      const double shift = low < full_low ? full_low - low : high > full_high ? full_high - high : 0;
      zoom.emplace(low + shift, high + shift);
    }
  }
  // The signal fires only when zoomed and unzoomed change places, not on every new range.
  if (was_zoomed != zoom.has_value()) emit owner.zoomedChanged(zoom.has_value());
  request_refresh(When::soon);
}

double TelemetryPlot::Impl::time_at(qreal x) const {
  const QRectF area = canvas->plot_area();
  const auto [low, high] = view_range();
  // Before the chart is laid out the plot area can have no width.
  if (area.width() <= 0) return low;
  // Positions left or right of the plot area map to the view's ends.
  const double t = std::clamp((x - area.left()) / area.width(), 0.0, 1.0);
  return low + t * (high - low);
}

void TelemetryPlot::Impl::zoom_at(qreal x, double factor) {
  const auto [low, high] = view_range();
  const double anchor = time_at(x);
  // Both edges move towards the anchor by the factor, so the time under `x` stays put. For
  // example, a view of 0..10 000 with the anchor at 2000 and a factor of 2 becomes 1000..6000.
  set_zoom(std::pair(anchor - (anchor - low) / factor, anchor + (high - anchor) / factor));
}

void TelemetryPlot::Impl::refresh() {
  // Stopping the timer keeps a refresh run directly, as by `flush` or `paint_at`, from running
  // again when the timer fires.
  timer.stop();
  pending = false;
  const auto [from, to] = view_range();
  const QRectF area = chart->plotArea();
  last_area = area.size();
  // Before layout the plot area can be tiny, so the widget's width less 120 stands in. Fewer than
  // 100 columns are never used.
  const int columns = std::max(area.width() > 1 ? static_cast<int>(std::lround(area.width()))
                                                : owner.width() - 120,
                               100);
  const LineView view{from, to, columns};
  const auto times = store.times(base);
  const auto runs = store.runs(base);
  const int value_ticks = std::clamp(static_cast<int>(area.height() / kValueLabelHeight), 3, 11);

  for (std::size_t k = 0; k < layers.size(); ++k) {
    const auto values = store.values(static_cast<std::size_t>(layer_series[k]));
    ReducedLine& line = reduced[k];
    reduce_line(times, values, runs, view, kMaxLinePieces, line);
    // The value axis fits the values inside the view. When there are none, it fits the points
    // outside that lines reach to, and when there are no points either, it uses 0..1.
    double low = line.low, high = line.high;
    if (!line.has_values) {
      low = 0, high = 1;
      if (!line.points.empty()) {
        const auto [lo, hi] = std::minmax_element(line.points.begin(), line.points.end(),
                                                  [](auto& a, auto& b) { return a.y < b.y; });
        low = lo->y, high = hi->y;
      }
    }
    // Pads the range by 4% on each side.
    const double pad = (high - low) * 0.04;
    // Emptying the lines before the axes change keeps Qt Charts from laying out the old points
    // again.
    layers[k]->clear_lines();
    layers[k]->set_scale(nice_value_scale(low - pad, high + pad, value_ticks));
  }

  time_axis->setRange(from, to);
  const TimeTicks ticks = time_ticks(from, to, std::max(2, columns / kTimeLabelWidth));
  // The labels are only rebuilt when they change. Old categories are removed by label, then the
  // new ones are appended at their tick times.
  if (ticks.labels != time_labels) {
    for (const QString& label : time_axis->categoriesLabels()) time_axis->remove(label);
    // Starting one step before the first tick makes the first category one step wide, like the
    // others.
    if (!ticks.ticks.empty()) time_axis->setStartValue(ticks.ticks.front() - ticks.step_ms);
    for (std::size_t i = 0; i < ticks.ticks.size(); ++i) {
      time_axis->append(ticks.labels[static_cast<qsizetype>(i)], ticks.ticks[i]);
    }
    time_labels = ticks.labels;
  }
  QString title = base == TimeBase::reception ? TelemetryPlot::tr("Reception time (UTC)")
                                              : TelemetryPlot::tr("Satellite time (UTC)");
  if (!ticks.date_note.isEmpty()) title += QStringLiteral(", ") + ticks.date_note;
  time_axis->setTitleText(title);

  bool grew = false;
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const auto values = store.values(static_cast<std::size_t>(layer_series[k]));
    // `show` is called before `||` so that every layer is shown even once `grew` is true.
    grew = layers[k]->show(reduced[k]) || grew;
    // Each layer reduces the same selected samples against its own values, into one `marks` vector
    // reused for every layer.
    reduce_marks(times, values, selected_samples, view, marks);
    layers[k]->show_marks(marks);
    layers[k]->update_bands(from, to);
  }
  if (grew) {
    // New pieces stack above the marks and the cursor: lift these again.
    for (auto& layer : layers) layer->raise_marks();
    add_cursor();
  }

  QList<QPointF> cursor;
  if (current_frame) {
    if (const auto sample = store.find_frame(*current_frame)) {
      const double x = times[*sample];
      // The cursor is drawn only when the current frame is found and its time lies within the
      // view; a NaN time fails the test.
      if (x >= from && x <= to) cursor = {QPointF(x, 0), QPointF(x, 1)};
    }
  }
  // An empty list hides the cursor.
  cursor_line->replace(cursor);

  if (last_range != std::pair(from, to)) {
    last_range = std::pair(from, to);
    emit owner.viewRangeChanged(from, to);
  }
  emit owner.refreshed();
}

std::optional<TelemetryPlot::Impl::Hit> TelemetryPlot::Impl::hit_at(QPointF pos) {
  const QRectF area = canvas->plot_area();
  // The position must lie inside the plot area grown by the pick radius.
  if (area.width() <= 0 || area.height() <= 0 ||
      !area.adjusted(-kPickRadius, -kPickRadius, kPickRadius, kPickRadius).contains(pos)) {
    return std::nullopt;
  }
  const double x_min = time_axis->min(), x_max = time_axis->max();
  const double x_scale = area.width() / (x_max - x_min);
  // The window of times within the pick radius of `pos` along x; points outside it cannot be close
  // enough.
  const double t_low = x_min + (pos.x() - kPickRadius - area.left()) / x_scale;
  const double t_high = x_min + (pos.x() + kPickRadius - area.left()) / x_scale;
  const auto times = store.times(base);
  const auto runs = store.runs(base);

  std::optional<Hit> best;
  // Compared squared, so only samples within 8 px count.
  double best_distance = kPickRadius * kPickRadius;
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const auto values = store.values(static_cast<std::size_t>(layer_series[k]));
    const QValueAxis& axis = layers[k]->axis();
    const double y_scale = area.height() / (axis.max() - axis.min());
    for (const SampleRun& run : runs) {
      // Times never decrease within a run, so its first and last times bound it, and a run missing
      // the window is skipped.
      if (times[run.begin] > t_high || times[run.end - 1] < t_low) continue;
      const auto first = times.begin() + static_cast<std::ptrdiff_t>(run.begin);
      const auto last = times.begin() + static_cast<std::ptrdiff_t>(run.end);
      // `lower_bound` works because times are sorted within the run.
      for (auto t = std::lower_bound(first, last, t_low); t != last && *t <= t_high; ++t) {
        const auto i = static_cast<std::size_t>(t - times.begin());
        if (std::isnan(values[i])) continue;
        const double dx = area.left() + (*t - x_min) * x_scale - pos.x();
        const double dy = area.bottom() - (values[i] - axis.min()) * y_scale - pos.y();
        const double distance = dx * dx + dy * dy;
        // With `<=`, a later layer wins a tie with an earlier one.
        if (distance <= best_distance) {
          best_distance = distance;
          // The hit carries the series index, not the layer index.
          best = Hit{layer_series[k], i};
        }
      }
    }
  }
  return best;
}

QString TelemetryPlot::Impl::tooltip(const Hit& hit) const {
  const SeriesInfo& info = series[static_cast<std::size_t>(hit.series)];
  const double value = store.values(static_cast<std::size_t>(hit.series))[hit.sample];
  const QString time = utc_time_text(store.times(base)[hit.sample]);
  const QString when = base == TimeBase::reception ? TelemetryPlot::tr("Received %1 UTC")
                                                   : TelemetryPlot::tr("Satellite time %1 UTC");
  return QStringLiteral("%1: %2\n%3\n%4")
      .arg(info.name, value_text(info, value),
           TelemetryPlot::tr("Frame %1").arg(store.frames()[hit.sample]), when.arg(time));
}

void TelemetryPlot::Impl::resolve_selection() {
  selected_samples.clear();
  for (const std::int64_t frame : selected_frames) {
    if (const auto sample = store.find_frame(frame)) selected_samples.push_back(*sample);
  }
  // `selected_samples` must ascend. Frames given twice resolve to one sample and are kept once.
  std::sort(selected_samples.begin(), selected_samples.end());
  selected_samples.erase(std::unique(selected_samples.begin(), selected_samples.end()),
                         selected_samples.end());
}

// Lays the chart out at `size`, reduces the lines for it and paints it;
// then puts everything back as it was on screen. Qt Charts lays out axes and
// labels when the event loop comes round: the picture cannot wait for that.
void TelemetryPlot::Impl::paint_at(QPainter& painter, QSize size) {
  const QSizeF on_screen = chart->size();
  // The first `activate` sizes the plot area, `refresh` reduces the lines for its width, and the
  // second `activate` lays out the axes for their new ranges.
  const auto lay_out = [this](QSizeF at) {
    chart->resize(at);
    chart->layout()->activate();  // the plot area for this size...
    refresh();                    // ...the lines for its width...
    chart->layout()->activate();  // ...and the axes for their new ranges
  };
  lay_out(size);
  // The source rectangle starts at the chart's position in the scene.
  chart->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(chart->pos(), QSizeF(size)));
  // Lays the chart out again at its screen size, with lines and axes for that size.
  lay_out(on_screen);
}

// ---- TelemetryPlot ----

TelemetryPlot::TelemetryPlot(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(*this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(impl_->canvas);
  // Keys given to the plot go to the canvas, which turns them into zoom and pan.
  setFocusProxy(impl_->canvas);
  setAccessibleName(tr("Telemetry plot"));
  // The first `rebuild` replaces the placeholder chart made by `Impl`.
  impl_->rebuild();
}

TelemetryPlot::~TelemetryPlot() = default;

void TelemetryPlot::setSeries(std::vector<SeriesInfo> series) {
  impl_->series = std::move(series);
  // Each series starts with no bands.
  impl_->bands.assign(impl_->series.size(), {});
  impl_->store.reset(impl_->series.size());
  impl_->selected_frames.clear();
  impl_->selected_samples.clear();
  impl_->current_frame.reset();
  // Captured before `shown` is reset, so the signal fires only if it really changed.
  const bool changed = impl_->shown != kAllSeries;
  impl_->shown = kAllSeries;
  impl_->set_zoom(std::nullopt);
  impl_->rebuild();
  if (changed) emit shownSeriesChanged(kAllSeries);
}

int TelemetryPlot::seriesCount() const { return static_cast<int>(impl_->series.size()); }

const SeriesInfo& TelemetryPlot::seriesInfo(int series) const {
  return impl_->series.at(static_cast<std::size_t>(series));
}

void TelemetryPlot::setSamples(PlotSamples samples) {
  impl_->store.assign(std::move(samples));
  // Sample indices changed, so the selected frames are looked up again.
  impl_->resolve_selection();
  impl_->set_zoom(std::nullopt);
}

void TelemetryPlot::appendSamples(PlotSamples more) {
  const auto before = impl_->store.extent(impl_->base);
  // A zoomed view that shows the newest sample moves along with new ones.
  const bool follow = impl_->zoom && before && impl_->zoom->second >= before->second;
  impl_->store.append(std::move(more));
  const auto after = impl_->store.extent(impl_->base);
  if (follow && after) {
    const double shift = after->second - before->second;
    impl_->zoom->first += shift;
    impl_->zoom->second += shift;
  }
  impl_->request_refresh(Impl::When::batched);
}

void TelemetryPlot::setBreaks(std::vector<std::size_t> breaks) {
  impl_->store.set_breaks(std::move(breaks));
  impl_->request_refresh(Impl::When::soon);
}

void TelemetryPlot::clearSamples() {
  impl_->store.reset(impl_->series.size());
  // `selected_frames` is kept and is looked up again by the next `setSamples` or
  // `setSelectedFrames`.
  impl_->selected_samples.clear();
  impl_->set_zoom(std::nullopt);
}

const SampleStore& TelemetryPlot::samples() const { return impl_->store; }

void TelemetryPlot::setBands(int series, std::vector<LimitBand> bands) {
  impl_->bands.at(static_cast<std::size_t>(series)) = std::move(bands);
  // Bands are series placed in stacking order, so changing them needs a new chart.
  impl_->rebuild();
}

void TelemetryPlot::setTimeBase(TimeBase base) {
  if (base == impl_->base) return;
  std::optional<std::pair<double, double>> zoom;
  if (impl_->zoom) {
    // The zoom is carried to the new base through the samples inside it, plus a 2% margin. If no
    // such sample has a finite time along the new base, the plot ends up unzoomed.
    zoom = impl_->store.map_range(impl_->base, impl_->zoom->first, impl_->zoom->second, base);
    if (zoom) {
      const double margin = (zoom->second - zoom->first) * kFramesMargin;
      zoom = std::pair(zoom->first - margin, zoom->second + margin);
    }
  }
  impl_->base = base;
  impl_->set_zoom(zoom);
  emit timeBaseChanged(base);
}

TimeBase TelemetryPlot::timeBase() const { return impl_->base; }

void TelemetryPlot::showAllSeries() { showOnlySeries(kAllSeries); }

void TelemetryPlot::showOnlySeries(int series) {
  // Indices outside the series are ignored.
  if (series != kAllSeries && (series < 0 || series >= seriesCount())) return;
  if (series == impl_->shown) return;
  impl_->shown = series;
  impl_->rebuild();
  emit shownSeriesChanged(series);
}

int TelemetryPlot::shownSeries() const { return impl_->shown; }

void TelemetryPlot::setLineWidth(qreal width) {
  // The width is clamped to 0.5..10.
  width = std::clamp(width, 0.5, 10.0);
  if (width == impl_->line_width) return;
  impl_->line_width = width;
  for (auto& layer : impl_->layers) layer->set_line_width(width);
  emit lineWidthChanged(width);
}

qreal TelemetryPlot::lineWidth() const { return impl_->line_width; }

bool TelemetryPlot::isZoomed() const { return impl_->zoom.has_value(); }

std::pair<double, double> TelemetryPlot::viewRange() const { return impl_->view_range(); }

std::pair<double, double> TelemetryPlot::fullRange() const { return impl_->full_range(); }

void TelemetryPlot::zoomToRange(double from_ms, double to_ms) {
  impl_->set_zoom(std::pair(from_ms, to_ms));
}

bool TelemetryPlot::zoomToFrames(std::int64_t first, std::int64_t last) {
  const auto times = impl_->store.times(impl_->base);
  std::optional<std::pair<double, double>> span;
  for (const std::size_t i : impl_->store.samples_of_frames(first, last)) {
    // Samples with no finite time along the current base are ignored. With none left, the function
    // returns false and the zoom is unchanged.
    if (!std::isfinite(times[i])) continue;
    span = span ? std::pair(std::min(span->first, times[i]), std::max(span->second, times[i]))
                : std::pair(times[i], times[i]);
  }
  if (!span) return false;
  // The margin is at least a second. For example, a single frame gets ±1000 ms, a view 2000 ms
  // wide.
  const double margin = std::max((span->second - span->first) * kFramesMargin, kSecondMs);
  impl_->set_zoom(std::pair(span->first - margin, span->second + margin));
  return true;
}

void TelemetryPlot::resetZoom() { impl_->set_zoom(std::nullopt); }

void TelemetryPlot::zoomIn() {
  impl_->zoom_at(impl_->canvas->plot_area().center().x(), PlotCanvas::kKeyZoom);
}

void TelemetryPlot::zoomOut() {
  impl_->zoom_at(impl_->canvas->plot_area().center().x(), 1 / PlotCanvas::kKeyZoom);
}

void TelemetryPlot::setCurrentFrame(std::optional<std::int64_t> frame) {
  if (frame == impl_->current_frame) return;
  impl_->current_frame = frame;
  impl_->request_refresh(Impl::When::soon);
}

void TelemetryPlot::setSelectedFrames(std::vector<std::int64_t> frames) {
  impl_->selected_frames = std::move(frames);
  impl_->resolve_selection();
  impl_->request_refresh(Impl::When::soon);
}

std::optional<std::int64_t> TelemetryPlot::frameAt(QPoint pos) {
  // Flushing first makes the hit test use axes that match the latest data.
  flush();
  // Maps widget coordinates into the viewport's coordinates, which `hit_at` expects.
  const QPointF at = impl_->canvas->viewport()->mapFrom(this, QPointF(pos));
  const auto hit = impl_->hit_at(at);
  if (!hit) return std::nullopt;
  return impl_->store.frames()[hit->sample];
}

std::optional<QPointF> TelemetryPlot::valuePosition(int series, std::int64_t frame) {
  flush();
  const auto layer = std::find(impl_->layer_series.begin(), impl_->layer_series.end(), series);
  const auto sample = impl_->store.find_frame(frame);
  if (layer == impl_->layer_series.end() || !sample) return std::nullopt;
  const double x = impl_->store.times(impl_->base)[*sample];
  const double y = impl_->store.values(static_cast<std::size_t>(series))[*sample];
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  // The layer's first piece maps values along that layer's own value axis.
  QLineSeries& anchor = impl_->layers[static_cast<std::size_t>(layer - impl_->layer_series.begin())]->anchor();
  const QPointF in_chart = impl_->chart->mapToPosition(QPointF(x, y), &anchor);
  // Maps from chart coordinates to the scene, then to the viewport, then to the widget.
  const QPointF in_view = impl_->canvas->viewportTransform().map(impl_->chart->mapToScene(in_chart));
  return impl_->canvas->viewport()->mapTo(this, in_view);
}

QImage TelemetryPlot::toImage(QSize size) {
  if (size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  // Text is laid out for the screen: the picture takes the screen's resolution.
  image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  impl_->paint_at(painter, size);
  return image;
}

std::optional<QString> TelemetryPlot::exportPng(const QString& path, QSize size) {
  const QImage image = toImage(size);
  // `toImage` returns a null image only for an empty size.
  if (image.isNull()) return tr("The picture has no size.");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded in memory and written out by `write_file`.
  if (!image.save(&buffer, "PNG")) return tr("The picture could not be made.");
  return write_file(path, bytes);
}

std::optional<QString> TelemetryPlot::exportSvg(const QString& path, QSize size) {
  if (size.isEmpty()) return tr("The picture has no size.");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setResolution(logicalDpiX());
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(tr("Telemetry"));
  QStringList names;
  for (const SeriesInfo& info : impl_->series) names.push_back(axis_title(info));
  // The description names every series, shown or not.
  svg.setDescription(names.join(QStringLiteral(", ")));
  QPainter painter;
  if (!painter.begin(&svg)) return tr("The picture could not be made.");
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  impl_->paint_at(painter, size);
  painter.end();
  return write_file(path, bytes);
}

// A negative interval is stored as 0.
void TelemetryPlot::setRefreshInterval(int ms) { impl_->refresh_interval = std::max(ms, 0); }

int TelemetryPlot::refreshInterval() const { return impl_->refresh_interval; }

bool TelemetryPlot::isRefreshPending() const { return impl_->pending; }

void TelemetryPlot::flush() {
  // Runs the pending refresh at once, without waiting for the timer.
  if (impl_->pending) impl_->refresh();
}

QSize TelemetryPlot::sizeHint() const { return QSize(800, 400); }

QSize TelemetryPlot::minimumSizeHint() const { return QSize(320, 200); }

void TelemetryPlot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A refresh skipped while the widget was hidden is requested again now that it is shown.
  if (impl_->pending) impl_->request_refresh(Impl::When::soon);
}

}  // namespace station
