/*
 * Keeps a plot's samples as parallel vectors (frame numbers, two time bases, one value vector per
 * series) and keeps the state derived from them in step: a sorted gap list, line runs and time
 * extents per base, and whether frames ascend. `assign` and `append` validate their input through
 * `check` before changing anything, then widen the extents from the first new sample through
 * `note_times`. Runs are built lazily by `runs()`: `LineRuns` only takes samples it has not seen,
 * so `append` only extends them, while `assign`, `set_breaks` and `reset` clear them to be rebuilt
 * from the first sample. Frame lookups use binary search while frames ascend and linear scans
 * otherwise.
 */
#include "station/plot/plot_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace station {

namespace {

// For example, `refuse("values", 3, 5)` throws "plot samples: 3 values for 5 frames".
[[noreturn]] void refuse(const std::string& what, std::size_t count, std::size_t frames) {
  throw std::invalid_argument("plot samples: " + std::to_string(count) + " " + what + " for " +
                              std::to_string(frames) + " frames");
}

// Sorting first lets `unique` drop every duplicate. For example, {4, 1, 4} becomes {1, 4}.
void sort_unique(std::vector<std::size_t>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

bool ascending(std::span<const std::int64_t> v) { return std::is_sorted(v.begin(), v.end()); }

}  // namespace

void SampleStore::reset(std::size_t series_count) {
  frames_.clear();
  for (auto& t : times_) t.clear();
  // This fixes the number of series. Every later `assign` or `append` must bring exactly this many
  // value vectors.
  values_.assign(series_count, {});
  breaks_.clear();
  // The runs of both bases are cleared, so the next `runs()` call rebuilds them from sample 0.
  for (auto& r : runs_) r.clear();
  extent_ = {};
  frames_ascending_ = true;
}

void SampleStore::check(const PlotSamples& samples, bool appending) const {
  const std::size_t n = samples.frames.size();
  // Reception times are required for every sample. Satellite times may be left empty, meaning
  // unknown for all.
  if (samples.reception_ms.size() != n) refuse("reception times", samples.reception_ms.size(), n);
  if (!samples.satellite_ms.empty() && samples.satellite_ms.size() != n) {
    refuse("satellite times", samples.satellite_ms.size(), n);
  }
  if (samples.values.size() != values_.size()) {
    throw std::invalid_argument("plot samples: values of " + std::to_string(samples.values.size()) +
                                " series for a plot of " + std::to_string(values_.size()));
  }
  for (const auto& column : samples.values) {
    if (column.size() != n) refuse("values", column.size(), n);
  }
  for (const std::size_t b : samples.breaks) {
    // A break must name a sample of this batch. The one exception is a break at 0 in an empty
    // appended batch, which is accepted, and `append` then returns before using it.
    if (b >= n && !(appending && b == 0 && n == 0)) {
      throw std::invalid_argument("plot samples: a break at sample " + std::to_string(b) +
                                  " of " + std::to_string(n));
    }
  }
}

void SampleStore::assign(PlotSamples samples) {
  check(samples, false);
  const std::size_t n = samples.frames.size();
  frames_ = std::move(samples.frames);
  times_[index(TimeBase::reception)] = std::move(samples.reception_ms);
  auto& satellite = times_[index(TimeBase::satellite)];
  satellite = std::move(samples.satellite_ms);
  // Filling with NaN keeps one satellite time per sample, so both bases can be indexed by any
  // sample.
  if (satellite.empty()) satellite.assign(n, std::numeric_limits<double>::quiet_NaN());
  values_ = std::move(samples.values);
  breaks_ = std::move(samples.breaks);
  // `breaks_` must stay ascending and unique, because `LineRuns::update` takes breaks in ascending
  // order.
  sort_unique(breaks_);
  // The samples were replaced wholesale, so the runs and extents are rebuilt from sample 0.
  for (auto& r : runs_) r.clear();
  extent_ = {};
  note_times(0);
  frames_ascending_ = ascending(frames_);
}

void SampleStore::append(PlotSamples more) {
  check(more, true);
  const std::size_t old = size();
  const std::size_t n = more.frames.size();
  if (n == 0) return;
  // The flag stays true only if the old frames ascended, the batch starts no lower than the last
  // old frame, and the batch itself is sorted. For example, old frames ending at 10 followed by
  // {10, 12} keep it true, since equal frames are allowed, while a batch starting at 9 makes it
  // false.
  frames_ascending_ = frames_ascending_ && (old == 0 || more.frames.front() >= frames_.back()) &&
                      ascending(more.frames);
  frames_.insert(frames_.end(), more.frames.begin(), more.frames.end());
  auto& reception = times_[index(TimeBase::reception)];
  reception.insert(reception.end(), more.reception_ms.begin(), more.reception_ms.end());
  auto& satellite = times_[index(TimeBase::satellite)];
  if (more.satellite_ms.empty()) {
    // The new samples' satellite times are padded with NaN when the batch brings none.
    satellite.resize(old + n, std::numeric_limits<double>::quiet_NaN());
  } else {
    satellite.insert(satellite.end(), more.satellite_ms.begin(), more.satellite_ms.end());
  }
  for (std::size_t s = 0; s < values_.size(); ++s) {
    values_[s].insert(values_[s].end(), more.values[s].begin(), more.values[s].end());
  }
  // Batch breaks are relative to the batch, so they are offset by `old`. Since each is below `n`,
  // they all land after the existing breaks and `breaks_` stays ascending. For example, with `old`
  // = 100, a break at 0 becomes 100, so no line joins samples 99 and 100.
  sort_unique(more.breaks);
  for (const std::size_t b : more.breaks) breaks_.push_back(old + b);
  // Only the new samples can widen the extents.
  note_times(old);
}

void SampleStore::set_breaks(std::vector<std::size_t> breaks) {
  for (const std::size_t b : breaks) {
    // Every index is checked against the current size before anything changes.
    if (b >= size()) {
      throw std::invalid_argument("plot samples: a break at sample " + std::to_string(b) + " of " +
                                  std::to_string(size()));
    }
  }
  sort_unique(breaks);
  breaks_ = std::move(breaks);
  // A change of gaps can split or join runs anywhere, so both bases rebuild from sample 0.
  for (auto& r : runs_) r.clear();
}

void SampleStore::note_times(std::size_t from) {
  for (std::size_t b = 0; b < times_.size(); ++b) {
    auto& extent = extent_[b];
    for (std::size_t i = from; i < times_[b].size(); ++i) {
      const double t = times_[b][i];
      // NaN and infinite times are skipped, so an extent stays empty until a finite time arrives.
      if (!std::isfinite(t)) continue;
      if (!extent) {
        extent.emplace(t, t);
      } else {
        extent->first = std::min(extent->first, t);
        extent->second = std::max(extent->second, t);
      }
    }
  }
}

std::span<const SampleRun> SampleStore::runs(TimeBase base) {
  LineRuns& runs = runs_[index(base)];
  // `LineRuns` goes on from `samples_seen()`. With no samples nothing is updated and the runs are
  // empty.
  if (runs.samples_seen() < size()) runs.update(times(base), breaks_);
  return runs.runs();
}

std::optional<std::pair<double, double>> SampleStore::extent(TimeBase base) const {
  return extent_[index(base)];
}

std::optional<std::size_t> SampleStore::find_frame(std::int64_t frame) const {
  // `lower_bound` lands on the first of equal frames, so a repeated frame yields its first sample,
  // just as the linear `find` does.
  auto found = frames_ascending_ ? std::lower_bound(frames_.begin(), frames_.end(), frame)
                                 : std::find(frames_.begin(), frames_.end(), frame);
  if (found == frames_.end() || *found != frame) return std::nullopt;
  return static_cast<std::size_t>(found - frames_.begin());
}

std::vector<std::size_t> SampleStore::samples_of_frames(std::int64_t first, std::int64_t last) const {
  std::vector<std::size_t> out;
  if (frames_ascending_) {
    const auto begin = std::lower_bound(frames_.begin(), frames_.end(), first);
    // If `first` > `last`, every frame from `begin` on exceeds `last`, so `end` equals `begin` and
    // the result is empty.
    const auto end = std::upper_bound(begin, frames_.end(), last);
    for (auto i = begin; i != end; ++i) out.push_back(static_cast<std::size_t>(i - frames_.begin()));
    return out;
  }
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    if (frames_[i] >= first && frames_[i] <= last) out.push_back(i);
  }
  return out;
}

std::optional<std::pair<double, double>> SampleStore::map_range(TimeBase from, double low,
                                                                double high, TimeBase to) const {
  const auto& source = times_[index(from)];
  const auto& target = times_[index(to)];
  std::optional<std::pair<double, double>> out;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // The negated test also rejects a NaN source time. The result is the min and max of the finite
    // target times of the matching samples, or nullopt when there are none.
    if (!(source[i] >= low && source[i] <= high) || !std::isfinite(target[i])) continue;
    if (!out) {
      out.emplace(target[i], target[i]);
    } else {
      out->first = std::min(out->first, target[i]);
      out->second = std::max(out->second, target[i]);
    }
  }
  return out;
}

}  // namespace station
