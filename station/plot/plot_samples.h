#pragma once
// The numbers a telemetry plot shows (standard C++ only): one sample per
// frame, with the frame's number, its two times and one value per series.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "station/plot/line_reduction.h"

namespace station {

// Samples in the order of their frames; every vector has one entry per
// sample. Times are UTC milliseconds since 1970-01-01.
struct PlotSamples {
  std::vector<std::int64_t> frames;  // the frame number each sample comes from
  std::vector<double> reception_ms;  // when the station received the frame; NaN: unknown
  std::vector<double> satellite_ms;  // the satellite's own clock; NaN: unknown; empty: unknown for all
  std::vector<std::vector<double>> values;  // one vector per series; NaN where a frame has no value
  // Gaps: samples that start a new line, so that no line is drawn between
  // each of them and the sample before (ascending or not; duplicates are fine).
  std::vector<std::size_t> breaks;
};

// Which time the plot runs along.
enum class TimeBase { reception = 0, satellite = 1 };

// The samples of one plot, their lines' runs along both times, and lookups.
class SampleStore {
 public:
  explicit SampleStore(std::size_t series_count = 0) { reset(series_count); }

  // Forgets every sample and takes a new number of series.
  void reset(std::size_t series_count);

  // Replace all samples, or add samples after the last one (then a break at 0
  // parts the new samples from the old ones). Each throws std::invalid_argument
  // and changes nothing when the vectors do not agree in length, a series is
  // missing or a break is past the end.
  void assign(PlotSamples samples);
  void append(PlotSamples more);
  // Replaces every gap (indices into all samples).
  void set_breaks(std::vector<std::size_t> breaks);

  std::size_t size() const noexcept { return frames_.size(); }
  std::size_t series_count() const noexcept { return values_.size(); }
  std::span<const std::int64_t> frames() const noexcept { return frames_; }
  std::span<const double> times(TimeBase base) const noexcept { return times_[index(base)]; }
  std::span<const double> values(std::size_t series) const noexcept { return values_[series]; }
  std::span<const std::size_t> breaks() const noexcept { return breaks_; }

  // The runs that lines may join along a time, brought up to date.
  std::span<const SampleRun> runs(TimeBase base);
  // The earliest and latest known time, if any.
  std::optional<std::pair<double, double>> extent(TimeBase base) const;

  // The sample of a frame (the first one, if a frame came twice).
  std::optional<std::size_t> find_frame(std::int64_t frame) const;
  // The samples whose frame numbers lie in [first, last].
  std::vector<std::size_t> samples_of_frames(std::int64_t first, std::int64_t last) const;
  // The time span along `to` of the samples whose time along `from` lies in [low, high].
  std::optional<std::pair<double, double>> map_range(TimeBase from, double low, double high,
                                                     TimeBase to) const;

 private:
  static std::size_t index(TimeBase base) { return static_cast<std::size_t>(base); }
  void check(const PlotSamples& samples, bool appending) const;
  void note_times(std::size_t from);

  std::vector<std::int64_t> frames_;
  std::array<std::vector<double>, 2> times_;
  std::vector<std::vector<double>> values_;
  std::vector<std::size_t> breaks_;  // ascending, unique
  std::array<LineRuns, 2> runs_;
  std::array<std::optional<std::pair<double, double>>, 2> extent_;
  bool frames_ascending_ = true;
};

}  // namespace station
