/*
 * Reduces a plotted line to a few points per pixel column. LineRuns splits the samples into runs
 * of finite, non-decreasing x and extends them as samples are appended. reduce_line walks each
 * run's samples in view and keeps each column's first, lowest, highest and last sample.
 * Consecutive columns form pieces, and a NaN y breaks a piece. Pieces of one column, and pieces
 * beyond max_pieces, become dots reduced to each column's extremes. reduce_marks applies the same
 * per-column extremes to a list of sample indices.
 */
#include "station/plot/line_reduction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace station {

void LineRuns::clear() {
  runs_.clear();
  seen_ = 0;
  open_ = false;
}

// Resumes at seen_, the sample count handled by the last call, so only appended samples are
// walked; breaks must be ascending. For example, x {0, 1, 0.5, 2} gives runs [0, 2) and [2, 4).
void LineRuns::update(std::span<const double> x, std::span<const std::size_t> breaks) {
  auto next_break = std::lower_bound(breaks.begin(), breaks.end(), seen_);
  for (std::size_t i = seen_; i < x.size(); ++i) {
    while (next_break != breaks.end() && *next_break < i) ++next_break;
    if (!std::isfinite(x[i])) {
      open_ = false;
      continue;
    }
    const bool gap = next_break != breaks.end() && *next_break == i;
    // A run continues only on a finite x that is not at a break and not below the previous x.
    // open_ implies an earlier sample, so x[i - 1] exists.
    if (open_ && !gap && x[i] >= x[i - 1]) {
      runs_.back().end = i + 1;
    } else {
      runs_.push_back({i, i + 1});
      open_ = true;
    }
  }
  seen_ = x.size();
}

void ReducedLine::clear() {
  points.clear();
  piece_ends.clear();
  dots.clear();
  has_values = false;
  low = high = 0;
}

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Pixel columns of a view: -1 left of it, `columns` right of it.
class Columns {
 public:
  // scale_ is columns per x unit; fewer than one column counts as one.
  explicit Columns(const LineView& view)
      : from_(view.from), to_(view.to), count_(std::max(view.columns, 1)),
        scale_(count_ / (view.to - view.from)) {}

  int of(double x) const {
    if (x < from_) return -1;
    if (x > to_) return count_;
    // The min puts x equal to `to` in the last column: from 0 to 10 over 5 columns, x = 10 gives
    // 5, clamped to 4.
    return std::min(static_cast<int>((x - from_) * scale_), count_ - 1);
  }
  bool inside(int column) const { return column >= 0 && column < count_; }
  int count() const { return count_; }
  double width() const { return 1.0 / scale_; }
  double from() const { return from_; }
  double to() const { return to_; }

 private:
  double from_, to_;
  int count_;
  double scale_;
};

// The lowest and highest sample of each column, over samples given one by one.
class ColumnExtremes {
 public:
  explicit ColumnExtremes(int columns)
      : lowest_(static_cast<std::size_t>(columns), kNone),
        highest_(static_cast<std::size_t>(columns), kNone) {}

  void add(int column, std::size_t sample, std::span<const double> y) {
    const auto c = static_cast<std::size_t>(column);
    // Stores sample indices, not values; on a tie the earlier sample stays.
    if (lowest_[c] == kNone || y[sample] < y[lowest_[c]]) lowest_[c] = sample;
    if (highest_[c] == kNone || y[sample] > y[highest_[c]]) highest_[c] = sample;
  }

  void emit(std::span<const double> x, std::span<const double> y,
            std::vector<DrawnPoint>& out) const {
    for (std::size_t c = 0; c < lowest_.size(); ++c) {
      if (lowest_[c] == kNone) continue;
      out.push_back({x[lowest_[c]], y[lowest_[c]], lowest_[c], false});
      // A column whose lowest and highest are one sample gives a single point.
      if (highest_[c] != lowest_[c]) out.push_back({x[highest_[c]], y[highest_[c]], highest_[c], false});
    }
  }

 private:
  std::vector<std::size_t> lowest_, highest_;
};

// Walks the samples of the runs in view, column by column, piece by piece.
class Reducer {
 public:
  Reducer(std::span<const double> x, std::span<const double> y, const LineView& view,
          ReducedLine& out)
      : x_(x), y_(y), columns_(view), out_(out) {}

  void add_run(const SampleRun& run) {
    // x does not decrease within a run, so its first and last samples tell whether any of it can
    // be in view.
    if (x_[run.begin] > columns_.to() || x_[run.end - 1] < columns_.from()) return;
    std::size_t lo = run.begin, hi = run.end;
    // Binary search only when the run crosses an edge: lo is its first sample at or after `from`,
    // and hi is just past its last sample at or before `to`.
    if (x_[run.begin] < columns_.from() || x_[run.end - 1] > columns_.to()) {
      const auto first = x_.begin();
      lo = static_cast<std::size_t>(
          std::lower_bound(first + static_cast<std::ptrdiff_t>(run.begin),
                           first + static_cast<std::ptrdiff_t>(run.end), columns_.from()) - first);
      hi = static_cast<std::size_t>(
          std::upper_bound(first + static_cast<std::ptrdiff_t>(lo),
                           first + static_cast<std::ptrdiff_t>(run.end), columns_.to()) - first);
    }
    // One sample beyond each edge, so that the line runs on to the edge.
    if (lo > run.begin) --lo;
    if (hi < run.end) ++hi;
    for (std::size_t i = lo; i < hi; ++i) {
      // A NaN y ends the current piece; the next sample with a y starts a new one.
      if (std::isnan(y_[i])) {
        end_piece();
        continue;
      }
      const int column = columns_.of(x_[i]);
      // begin_piece resets column_ to kNoColumn, so a piece's first sample always opens a column.
      if (!in_piece_) begin_piece(column);
      if (column != column_) {
        end_column();
        begin_column(column, i);
      } else {
        take(i);
      }
    }
    end_piece();
  }

  // Keeps the widest `max_pieces` pieces as lines; the others become dots.
  void finish(std::size_t max_pieces) {
    // Within the limit, the points are kept as built and every piece stays a line, in order.
    if (pieces_.size() <= max_pieces) {
      for (const Piece& piece : pieces_) out_.piece_ends.push_back(piece.end);
      out_.points = std::move(points_);
    } else {
      keep_widest(max_pieces);
    }
    // Dots come from one-column pieces and from pieces dropped above.
    if (dots_) dots_->emit(x_, y_, out_.dots);
  }

 private:
  struct Piece {
    std::size_t begin = 0, end = 0;  // in points_
    int first_column = 0, last_column = 0;
    int visible_width() const { return last_column - first_column; }
  };

  void keep_widest(std::size_t max_pieces) {
    std::vector<std::size_t> order(pieces_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // stable_sort keeps earlier pieces first among those of equal width, so ties are kept in
    // sample order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return pieces_[a].visible_width() > pieces_[b].visible_width();
    });
    std::vector<bool> kept(pieces_.size(), false);
    for (std::size_t i = 0; i < max_pieces; ++i) kept[order[i]] = true;

    std::vector<DrawnPoint> lines;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      const auto begin = points_.begin() + static_cast<std::ptrdiff_t>(pieces_[i].begin);
      const auto end = points_.begin() + static_cast<std::ptrdiff_t>(pieces_[i].end);
      if (kept[i]) {
        lines.insert(lines.end(), begin, end);
        out_.piece_ends.push_back(lines.size());
        continue;
      }
      for (auto p = begin; p != end; ++p) {
        // Clipped end points no longer sit at a sample's position, so they give no dot; dot() also
        // skips samples outside the view.
        if (!p->clipped) dot(p->sample);
      }
    }
    out_.points = std::move(lines);
  }

  void begin_piece(int column) {
    in_piece_ = true;
    piece_columns_ = 0;
    piece_begin_ = points_.size();
    first_column_ = column;
    column_ = kNoColumn;
  }

  void begin_column(int column, std::size_t i) {
    column_ = column;
    first_ = last_ = low_ = high_ = i;
    ++piece_columns_;
    last_column_ = column;
  }

  void take(std::size_t i) {
    last_ = i;
    if (y_[i] < y_[low_]) low_ = i;
    if (y_[i] > y_[high_]) high_ = i;
  }

  // The column's first, lowest, highest and last samples, in their order.
  void end_column() {
    if (column_ == kNoColumn) return;
    // Sorting the indices puts the picks in sample order, and unique drops repeats: picks {5, 5,
    // 9, 9} give the two points 5 and 9.
    std::size_t picks[] = {first_, low_, high_, last_};
    std::sort(std::begin(picks), std::end(picks));
    const auto end = std::unique(std::begin(picks), std::end(picks));
    for (auto* p = std::begin(picks); p != end; ++p) points_.push_back({x_[*p], y_[*p], *p, false});
    // Columns -1 and count() hold the samples just beyond the edges; they are drawn but do not
    // widen the value range.
    if (columns_.inside(column_)) note_range(y_[low_], y_[high_]);
    column_ = kNoColumn;
  }

  void end_piece() {
    if (!in_piece_) return;
    end_column();
    in_piece_ = false;
    // A piece that stays within one column has no segment to draw, so its points are removed
    // again.
    if (piece_columns_ < 2) {
      // Nothing to join within one column: its lowest and highest are dots.
      if (columns_.inside(first_column_)) {
        dot(low_);
        dot(high_);
      }
      points_.resize(piece_begin_);
      return;
    }
    // The first point is clipped against its next point and the last against its previous one,
    // each to one column width beyond its edge.
    clip(piece_begin_, piece_begin_ + 1, columns_.from() - columns_.width());
    clip(points_.size() - 1, points_.size() - 2, columns_.to() + columns_.width());
    // Widths use columns clamped into the view, so samples beyond the edges add nothing to the
    // ranking.
    pieces_.push_back({piece_begin_, points_.size(), std::max(first_column_, 0),
                       std::min(last_column_, columns_.count() - 1)});
  }

  // Moves an end point outside the view onto its segment, just beyond the edge,
  // so that the drawing never reaches far off the plot.
  void clip(std::size_t end, std::size_t neighbour, double edge) {
    DrawnPoint& p = points_[end];
    const DrawnPoint& q = points_[neighbour];
    // Nothing to do when p is in view, or when p and q lie on the same side of the edge. Otherwise
    // t is the fraction of the way from q to p at which x reaches the edge.
    if (columns_.inside(columns_.of(p.x)) || (p.x - edge) * (q.x - edge) >= 0) return;
    const double t = (edge - q.x) / (p.x - q.x);
    p.y = q.y + (p.y - q.y) * t;
    p.x = edge;
    p.clipped = true;
  }

  void dot(std::size_t sample) {
    const int column = columns_.of(x_[sample]);
    if (!columns_.inside(column)) return;
    // The extremes store is made only when the first dot arrives, so lines with no dots allocate
    // none.
    if (!dots_) dots_.emplace(columns_.count());
    dots_->add(column, sample, y_);
  }

  void note_range(double low, double high) {
    if (!out_.has_values) {
      out_.has_values = true;
      out_.low = low;
      out_.high = high;
      return;
    }
    out_.low = std::min(out_.low, low);
    out_.high = std::max(out_.high, high);
  }

  static constexpr int kNoColumn = std::numeric_limits<int>::min();

  std::span<const double> x_, y_;
  Columns columns_;
  ReducedLine& out_;
  std::vector<DrawnPoint> points_;
  std::vector<Piece> pieces_;
  std::optional<ColumnExtremes> dots_;

  bool in_piece_ = false;
  int piece_columns_ = 0;
  std::size_t piece_begin_ = 0;
  int first_column_ = 0, last_column_ = 0;
  int column_ = kNoColumn;
  std::size_t first_ = 0, last_ = 0, low_ = 0, high_ = 0;
};

}  // namespace

void reduce_line(std::span<const double> x, std::span<const double> y,
                 std::span<const SampleRun> runs, const LineView& view, std::size_t max_pieces,
                 ReducedLine& out) {
  out.clear();
  // An empty or reversed view leaves `out` cleared.
  if (!(view.to > view.from)) return;
  Reducer reducer(x, y, view, out);
  for (const SampleRun& run : runs) reducer.add_run(run);
  reducer.finish(max_pieces);
}

void reduce_marks(std::span<const double> x, std::span<const double> y,
                  std::span<const std::size_t> indices, const LineView& view,
                  std::vector<DrawnPoint>& out) {
  out.clear();
  if (!(view.to > view.from) || indices.empty()) return;
  const Columns columns(view);
  ColumnExtremes extremes(columns.count());
  for (const std::size_t i : indices) {
    // Indices past the data, non-finite x and NaN y are skipped.
    if (i >= x.size() || !std::isfinite(x[i]) || std::isnan(y[i])) continue;
    const int column = columns.of(x[i]);
    if (columns.inside(column)) extremes.add(column, i, y);
  }
  extremes.emit(x, y, out);
}

}  // namespace station
