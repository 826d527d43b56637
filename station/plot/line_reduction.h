#pragma once
// How samples become drawn lines (standard C++ only).
//
// Samples are cut into runs: a run is a stretch of consecutive samples that
// one line may join. A run ends where the caller marked a gap, where x goes
// back (a clock set back: a line drawn backwards in time means nothing), and
// at a sample whose x is not a number (an unknown time). Within a run the
// value may still be missing (NaN): the line breaks there too.
//
// A view of a few thousand pixel columns shows at most a few points of each
// column: reduce_line keeps, of each column a line crosses, its first, lowest,
// highest and last sample (so every spike shows, and the line enters and leaves
// each column where the data does), and never joins two samples across a
// break. A piece of line that falls within one column, or a lone sample, has
// nothing to join: it is drawn as dots, the lowest and highest of each column.

#include <cstddef>
#include <span>
#include <vector>

namespace station {

// Samples [begin, end) that one line may join; their x never decreases.
struct SampleRun {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The runs of a growing set of samples, brought up to date as samples come.
class LineRuns {
 public:
  // Forgets every run: the next update starts again from the first sample.
  void clear();
  // Takes the samples from the first one not seen yet up to x.size().
  // `breaks` lists (ascending) the samples that start a new line after a gap.
  void update(std::span<const double> x, std::span<const std::size_t> breaks);

  const std::vector<SampleRun>& runs() const noexcept { return runs_; }
  std::size_t samples_seen() const noexcept { return seen_; }

 private:
  std::vector<SampleRun> runs_;
  std::size_t seen_ = 0;
  bool open_ = false;  // whether the last run ends at seen_ and may go on
};

// What is shown: x from `from` to `to` over `columns` pixel columns.
struct LineView {
  double from = 0;
  double to = 1;
  int columns = 1;
};

// A point to draw. `sample` is the sample it shows; a point moved onto the
// view's edge (see clipped) keeps the sample it stands for.
struct DrawnPoint {
  double x = 0;
  double y = 0;
  std::size_t sample = 0;
  bool clipped = false;  // on the segment towards `sample`, moved to just outside the view
};

struct ReducedLine {
  std::vector<DrawnPoint> points;       // the line pieces, one after another
  std::vector<std::size_t> piece_ends;  // where each piece ends in `points`
  std::vector<DrawnPoint> dots;         // drawn without lines
  // The range of the values inside the view (not of the points outside it
  // that lines reach to); empty when no value is inside.
  bool has_values = false;
  double low = 0;
  double high = 0;

  std::size_t piece_count() const noexcept { return piece_ends.size(); }
  std::span<const DrawnPoint> piece(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : piece_ends[i - 1];
    return std::span<const DrawnPoint>(points).subspan(begin, piece_ends[i] - begin);
  }
  void clear();
};

// Reduces the samples (x, y) of `runs` to what `view` shows. Lines go on to
// the nearest sample beyond each edge of the view, cut just outside it. At
// most `max_pieces` pieces are drawn as lines: the widest ones; the others
// become dots. Whatever `out` held is replaced.
void reduce_line(std::span<const double> x, std::span<const double> y,
                 std::span<const SampleRun> runs, const LineView& view, std::size_t max_pieces,
                 ReducedLine& out);

// The lowest and highest of the samples `indices` of each column of `view`
// (for marks on chosen samples), as dots; samples without a value or
// outside the view are left out.
void reduce_marks(std::span<const double> x, std::span<const double> y,
                  std::span<const std::size_t> indices, const LineView& view,
                  std::vector<DrawnPoint>& out);

}  // namespace station
