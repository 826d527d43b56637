#pragma once
// The frames of a capture as a table: one row per frame of the satellite, or
// per frame of the capture, with columns made from the beacon layout table.
// Cells are decoded from the frame's bytes when the view asks for them, so
// opening 640,000 frames costs nothing here; sorting and filtering reorder a
// vector of row numbers rather than the frames.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "station/frames/capture_index.h"

namespace station {

enum class FrameSet { satellite, all };

// What a column shows: a column of the frame itself, or a beacon field.
struct FrameColumn {
  enum class Kind { number, type, reception_time, destination, source, field };
  Kind kind = Kind::number;
  std::size_t field = 0;  // kBeaconFields index, for Kind::field
};

struct FrameFilter {
  QString message;                  // rows whose message holds it (any case); empty: every row
  std::optional<std::uint8_t> mode;  // rows of this operating mode code
  bool operator==(const FrameFilter&) const = default;
};

class FrameTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit FrameTableModel(QObject* parent = nullptr);

  // Takes a new capture; the frame set, the filter and the sort stay.
  void setCapture(std::shared_ptr<const CaptureIndex> capture);
  const std::shared_ptr<const CaptureIndex>& capture() const { return capture_; }
  void setFrameSet(FrameSet set);
  FrameSet frameSet() const { return set_; }
  void setFilter(FrameFilter filter);
  const FrameFilter& filter() const { return filter_; }
  // The frames of the capture grew (live reception): their rows are added
  // when they pass the filter, at the end whatever the sort.
  void captureGrew();

  const std::vector<FrameColumn>& columns() const { return columns_; }
  // The column that shows a beacon field, or -1.
  int fieldColumn(std::size_t field) const;

  // The capture frame (from 0) of a row, and the satellite's frame number
  // (from 1) of a row when it is one of the satellite's frames.
  std::size_t captureFrameOf(int row) const;
  std::optional<std::int64_t> satelliteNumberOf(int row) const;
  // The row that shows the satellite's frame k (from 1), if one does.
  std::optional<int> rowOfSatelliteFrame(std::int64_t k) const;
  // Rows in their order, as tab-separated text with a header line.
  QString tabSeparated(const std::vector<int>& rows) const;
  // The text of one cell (what the view shows).
  QString cellText(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  void rebuild();                      // rows from the frame set and filter, then sorted
  bool passes(std::size_t source) const;
  std::size_t sourceCount() const;
  std::size_t captureFrame(std::size_t source) const;
  void sortRows();

  std::shared_ptr<const CaptureIndex> capture_;
  FrameSet set_ = FrameSet::satellite;
  FrameFilter filter_;
  std::vector<FrameColumn> columns_;
  // Rows shown, in order: satellite frame numbers from 0 (satellite set) or
  // capture frame indices (all frames).
  std::vector<std::uint32_t> rows_;
  std::size_t sources_seen_ = 0;  // source rows already looked at (live growth)
  int sort_column_ = -1;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace station
