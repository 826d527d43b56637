#pragma once
// The station's telemetry plot: values of frames (battery voltage, current,
// temperature, or any other series) over UTC time, with zoom, a tooltip,
// frame picking and marking, limit bands, gaps, and export to PNG and SVG.
//
// Qt Charts draws it but stays inside: no type of it appears here, so that
// the plot can move to Qt Graphs (which replaces Qt Charts from Qt 6.10)
// without touching its users.
//
// Drawing stays fast however long the series: each refresh reduces what the
// view shows to a few points per pixel column (every column's first, lowest,
// highest and last value, so spikes stay visible) and hands each line to Qt
// Charts as one whole list. Samples appended while receiving are drawn
// together a short moment later (refreshInterval), whatever their number.

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "station/plot/plot_samples.h"
#include "station/plot/series_info.h"

namespace station {

class TelemetryPlot : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
  Q_PROPERTY(int refreshInterval READ refreshInterval WRITE setRefreshInterval)

 public:
  static constexpr int kAllSeries = -1;

  explicit TelemetryPlot(QWidget* parent = nullptr);
  ~TelemetryPlot() override;

  // ---- Series and samples ----
  // Declares the series (in the order of PlotSamples::values); forgets the
  // samples, the bands, the zoom and the marked frames, and shows them all.
  void setSeries(std::vector<SeriesInfo> series);
  int seriesCount() const;
  const SeriesInfo& seriesInfo(int series) const;

  // Replaces every sample (and resets the zoom; marked frames stay marked by
  // their numbers), or adds samples after the last one (live frames: drawn
  // at the next refresh, however often this is called; a zoomed view that
  // shows the newest sample moves along). Both throw std::invalid_argument
  // and change nothing when the samples do not fit the series (SampleStore).
  void setSamples(PlotSamples samples);
  void appendSamples(PlotSamples more);
  // Replaces every gap: indices of the samples that start a new line.
  void setBreaks(std::vector<std::size_t> breaks);
  void clearSamples();
  const SampleStore& samples() const;

  // Limit bands behind one series' line (replacing its earlier ones).
  void setBands(int series, std::vector<LimitBand> bands);

  // ---- What is shown ----
  void setTimeBase(TimeBase base);  // keeps a zoom on the same frames
  TimeBase timeBase() const;
  // All series together, each with its own value axis in its colour
  // (left, right, left...), or one of them alone.
  void showAllSeries();
  void showOnlySeries(int series);  // an index out of range is ignored
  int shownSeries() const;  // kAllSeries or the one shown
  void setLineWidth(qreal width);  // pixels, 0.5 to 10; 2 at first
  qreal lineWidth() const;

  // ---- Zoom (along time; each value axis fits what is shown) ----
  bool isZoomed() const;
  // The times shown now, along the current time base.
  std::pair<double, double> viewRange() const;
  // The times of all samples, with a small margin (what resetZoom shows).
  std::pair<double, double> fullRange() const;
  void zoomToRange(double from_ms, double to_ms);
  // Zooms to the samples of frames [first, last] (a pass, for one); false
  // when no such sample has a time along the current base.
  bool zoomToFrames(std::int64_t first, std::int64_t last);

  // ---- Frames ----
  // Marks the window's current frame with a vertical line and its chosen
  // frames with rings on the values; a frame without a sample is not marked.
  void setCurrentFrame(std::optional<std::int64_t> frame);
  void setSelectedFrames(std::vector<std::int64_t> frames);
  // The frame of the sample drawn nearest to `pos` (this widget's
  // coordinates), if one is within a few pixels.
  std::optional<std::int64_t> frameAt(QPoint pos);
  // Where a frame's value of a series is drawn, in this widget's coordinates.
  std::optional<QPointF> valuePosition(int series, std::int64_t frame);

  // ---- Export: the current view, laid out at `size` pixels ----
  QImage toImage(QSize size);
  // Each returns the error text, or nothing when the file is written. An
  // existing file is replaced whole or not at all.
  std::optional<QString> exportPng(const QString& path, QSize size);
  std::optional<QString> exportSvg(const QString& path, QSize size);

  // ---- Refreshing ----
  // How long appended samples wait to be drawn together (ms; 150 at first).
  void setRefreshInterval(int ms);
  int refreshInterval() const;
  bool isRefreshPending() const;
  // Draws whatever waits now.
  void flush();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public slots:
  void resetZoom();
  void zoomIn();
  void zoomOut();

 signals:
  // A click on (or within a few pixels of) a drawn sample.
  void frameClicked(qint64 frame);
  // The view left or came back to the full range (for a Reset zoom action).
  void zoomedChanged(bool zoomed);
  void viewRangeChanged(double from_ms, double to_ms);
  void lineWidthChanged(qreal width);
  void timeBaseChanged(station::TimeBase base);
  void shownSeriesChanged(int series);
  // The drawing was brought up to date: once per batch of appended samples.
  void refreshed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace station
