/*
 * Presents the frames of a shared CaptureIndex as a Qt table, either every captured frame or only
 * the satellite's beacons, with one column per beacon field. rows_ holds "sources": in the
 * satellite set a 0-based beacon index, otherwise a capture frame index, and captureFrame maps
 * either to the capture. setCapture, setFrameSet and setFilter reset the model through rebuild,
 * which reapplies the filter and the current sort. captureGrew only appends rows for new sources.
 * cellText is shared by display, text sorting and tab-separated copying, so a column sorts and
 * copies as it is shown.
 */
#include "station/table/frame_table_model.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <limits>
#include <string>

#include "station/frames/ax25_header.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"

namespace station {

namespace {

using telemetry::kBeaconFields;

constexpr std::size_t kMessage = telemetry::beacon_field_index("message");
constexpr std::size_t kMode = telemetry::beacon_field_index("mode");
// Key for a row with no value; being the smallest int64 it sorts first ascending and last
// descending.
constexpr std::int64_t kAbsent = std::numeric_limits<std::int64_t>::min();  // sorts first

// Example: the satellite set gives number, reception time, then every field (2 + kBeaconFieldCount
// columns); the all set adds type, source and destination (5 + kBeaconFieldCount).
std::vector<FrameColumn> columns_of(FrameSet set) {
  using Kind = FrameColumn::Kind;
  std::vector<FrameColumn> columns = {{Kind::number}};
  if (set == FrameSet::all) columns.push_back({Kind::type});
  columns.push_back({Kind::reception_time});
  if (set == FrameSet::all) {
    columns.push_back({Kind::source});
    columns.push_back({Kind::destination});
  }
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) columns.push_back({Kind::field, i});
  return columns;
}

QString field_heading(const telemetry::BeaconField& field) {
  QString heading = QString::fromUtf8(field.title.data(), static_cast<qsizetype>(field.title.size()));
  // Units of measure only: the satellite's time is in UTC, not a unit.
  if (!field.unit.empty() && field.formatter == telemetry::Formatter::none) {
    heading += QStringLiteral(" (") + QString::fromUtf8(field.unit.data(), static_cast<qsizetype>(field.unit.size())) +
               QLatin1Char(')');
  }
  return heading;
}

QString utc_text(std::int64_t ms) {
  // Milliseconds since the epoch, shown in UTC to the millisecond.
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

// The message's characters up to its first zero byte, as Latin-1.
QString message_text(const telemetry::FieldValue& value) {
  // With no zero byte, every byte of the value is used.
  const auto end = std::find(value.bytes.begin(), value.bytes.end(), std::uint8_t{0});
  return QString::fromLatin1(reinterpret_cast<const char*>(value.bytes.data()),
                             static_cast<qsizetype>(end - value.bytes.begin()));
}

// These columns sort by their shown text; all others sort by numeric keys built in sortRows.
bool is_text_column(const FrameColumn& column) {
  using Kind = FrameColumn::Kind;
  return column.kind == Kind::source || column.kind == Kind::destination ||
         (column.kind == Kind::field && kBeaconFields[column.field].encoding == telemetry::Encoding::characters);
}

}  // namespace

FrameTableModel::FrameTableModel(QObject* parent) : QAbstractTableModel(parent), columns_(columns_of(set_)) {}

void FrameTableModel::setCapture(std::shared_ptr<const CaptureIndex> capture) {
  // A new capture invalidates every row, so the whole model resets and sources_seen_ restarts from
  // rebuild.
  beginResetModel();
  capture_ = std::move(capture);
  rebuild();
  endResetModel();
}

void FrameTableModel::setFrameSet(FrameSet set) {
  // An unchanged set skips the reset, so views keep their selection.
  if (set == set_) return;
  beginResetModel();
  set_ = set;
  columns_ = columns_of(set);
  // Column indices differ between sets, so the old sort column could point at a different kind;
  // rebuild then falls back to frame order.
  sort_column_ = -1;  // the columns moved
  rebuild();
  endResetModel();
}

void FrameTableModel::setFilter(FrameFilter filter) {
  if (filter == filter_) return;
  beginResetModel();
  filter_ = std::move(filter);
  rebuild();
  endResetModel();
}

void FrameTableModel::captureGrew() {
  const std::size_t count = sourceCount();
  std::vector<std::uint32_t> added;
  // Only sources not seen by rebuild or an earlier call are scanned.
  for (std::size_t source = sources_seen_; source < count; ++source) {
    if (passes(source)) added.push_back(static_cast<std::uint32_t>(source));
  }
  // Updated even when nothing passed, so rejected sources are not checked again.
  sources_seen_ = count;
  if (added.empty()) return;
  // New rows go after the existing ones without sorting, even while a sort is active; they move
  // into place at the next sort or rebuild.
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
  rows_.insert(rows_.end(), added.begin(), added.end());
  endInsertRows();
}

std::size_t FrameTableModel::sourceCount() const {
  if (!capture_) return 0;
  return set_ == FrameSet::satellite ? capture_->satellite_count() : capture_->frame_count();
}

std::size_t FrameTableModel::captureFrame(std::size_t source) const {
  // In the all set a source already is the capture frame index.
  return set_ == FrameSet::satellite ? capture_->satellite_frame(source) : source;
}

bool FrameTableModel::passes(std::size_t source) const {
  // With no filter every source passes without reading the capture.
  if (filter_.message.isEmpty() && !filter_.mode) return true;
  const std::size_t frame = captureFrame(source);
  // Any filter drops frames that are not beacons, so a filtered all set shows only beacons.
  if (!capture_->frame(frame).satellite) return false;
  const auto bytes = capture_->bytes(frame);
  if (filter_.mode) {
    const telemetry::FieldValue mode = telemetry::read_field(kBeaconFields[kMode], bytes);
    // A frame whose mode field is absent never passes a mode filter; the comparison uses the raw
    // value.
    if (!mode.present() || mode.raw != *filter_.mode) return false;
  }
  if (!filter_.message.isEmpty()) {
    const telemetry::FieldValue message = telemetry::read_field(kBeaconFields[kMessage], bytes);
    // Case-insensitive substring match on the text up to the first zero byte.
    if (!message_text(message).contains(filter_.message, Qt::CaseInsensitive)) return false;
  }
  return true;
}

void FrameTableModel::rebuild() {
  rows_.clear();
  const std::size_t count = sourceCount();
  if (filter_.message.isEmpty() && !filter_.mode) {
    // Without a filter the rows are simply 0 … count-1.
    rows_.resize(count);
    for (std::size_t i = 0; i < count; ++i) rows_[i] = static_cast<std::uint32_t>(i);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if (passes(i)) rows_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  rows_.shrink_to_fit();
  // Lets captureGrew continue right after the sources rebuild has covered.
  sources_seen_ = count;
  sortRows();
}

void FrameTableModel::sort(int column, Qt::SortOrder order) {
  // An out-of-range column leaves the order unchanged.
  if (column < 0 || column >= columnCount()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> sources;
  // Records the source under each persistent index before the rows move.
  for (const QModelIndex& index : before) sources.push_back(rows_[static_cast<std::size_t>(index.row())]);
  sort_column_ = column;
  sort_order_ = order;
  sortRows();
  // Keep the selection and the current row on their frames.
  std::vector<std::uint32_t> position(sourceCount(), 0);
  // Maps each source to its new row; every recorded source is in rows_, so entries left at 0 are
  // never read.
  for (std::size_t row = 0; row < rows_.size(); ++row) position[rows_[row]] = static_cast<std::uint32_t>(row);
  QModelIndexList after;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    after.push_back(index(static_cast<int>(position[sources[i]]), before[static_cast<int>(i)].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FrameTableModel::sortRows() {
  if (sort_column_ < 0 || !capture_) {
    // Without a sort column or a capture, rows go in ascending source order, which is frame order.
    std::sort(rows_.begin(), rows_.end());  // frame order
    return;
  }
  const FrameColumn column = columns_[static_cast<std::size_t>(sort_column_)];
  const bool descending = sort_order_ == Qt::DescendingOrder;
  // Starting from frame order and using stable_sort, equal keys stay in frame order in both
  // directions: two beacons with the same mode keep ascending frame numbers even when sorted
  // descending.
  std::sort(rows_.begin(), rows_.end());  // ties keep frame order
  if (is_text_column(column)) {
    // Texts compare as they are shown; a key per row, made once.
    std::vector<std::pair<QString, std::uint32_t>> keys;
    keys.reserve(rows_.size());
    // cellText reads rows_ by row, so rows_ must not change until every key is built; each pair
    // keeps its source for the rewrite.
    for (std::size_t row = 0; row < rows_.size(); ++row) keys.emplace_back(cellText(static_cast<int>(row), sort_column_), rows_[row]);
    std::stable_sort(keys.begin(), keys.end(), [descending](const auto& a, const auto& b) {
      // QString::compare here is case-sensitive by code unit, so an empty cell sorts first when
      // ascending.
      const int order = a.first.compare(b.first);
      return descending ? order > 0 : order < 0;
    });
    for (std::size_t row = 0; row < rows_.size(); ++row) rows_[row] = keys[row].second;
    return;
  }
  // Numbers compare by their typed values: a key per row, made once.
  std::vector<std::pair<std::int64_t, std::uint32_t>> keys;
  keys.reserve(rows_.size());
  for (const std::uint32_t source : rows_) {
    const std::size_t frame = captureFrame(source);
    const FrameEntry& entry = capture_->frame(frame);
    // k is the 1-based beacon number; in the all set it is 0 for a frame that is not a beacon, and
    // such frames keep kAbsent for reception time.
    const std::uint32_t k = set_ == FrameSet::satellite ? source + 1 : capture_->satellite_number(frame);
    std::int64_t key = kAbsent;
    switch (column.kind) {
      case FrameColumn::Kind::number:
        // Sorting by the number column is the same as frame order.
        key = source;
        break;
      case FrameColumn::Kind::type:
        // Beacons, then time stamps, then other stations' frames.
        key = entry.satellite ? 0 : entry.is_time_stamp() ? 1 : 2;
        break;
      case FrameColumn::Kind::reception_time:
        // A beacon without a recorded reception time keeps kAbsent.
        if (k > 0) key = capture_->reception_ms(k - 1).value_or(kAbsent);
        break;
      case FrameColumn::Kind::field:
        if (entry.satellite) {
          const telemetry::FieldValue value = telemetry::read_field(kBeaconFields[column.field], capture_->bytes(frame));
          // Fields sort by their raw value, not by their formatted text.
          if (value.present()) key = value.raw;
        }
        break;
      default:
        break;
    }
    keys.emplace_back(key, source);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [descending](const auto& a, const auto& b) { return descending ? a.first > b.first : a.first < b.first; });
  for (std::size_t row = 0; row < rows_.size(); ++row) rows_[row] = keys[row].second;
}

// Linear search; -1 when no column shows that field.
int FrameTableModel::fieldColumn(std::size_t field) const {
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    if (columns_[c].kind == FrameColumn::Kind::field && columns_[c].field == field) return static_cast<int>(c);
  }
  return -1;
}

std::size_t FrameTableModel::captureFrameOf(int row) const {
  return captureFrame(rows_[static_cast<std::size_t>(row)]);
}

std::optional<std::int64_t> FrameTableModel::satelliteNumberOf(int row) const {
  // Row numbers are view rows, after filtering and sorting.
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return std::nullopt;
  const std::uint32_t source = rows_[static_cast<std::size_t>(row)];
  if (set_ == FrameSet::satellite) return std::int64_t{source} + 1;
  const std::uint32_t k = capture_->satellite_number(source);
  // A frame that is not a beacon has satellite number 0 and yields nothing.
  return k > 0 ? std::optional<std::int64_t>(k) : std::nullopt;
}

std::optional<int> FrameTableModel::rowOfSatelliteFrame(std::int64_t k) const {
  // k is 1-based: in the satellite set k = 3 is source 2, in the all set it is the capture frame
  // of the third beacon.
  if (!capture_ || k < 1 || static_cast<std::size_t>(k) > capture_->satellite_count()) return std::nullopt;
  const std::uint32_t source = set_ == FrameSet::satellite
                                   ? static_cast<std::uint32_t>(k - 1)
                                   : static_cast<std::uint32_t>(capture_->satellite_frame(static_cast<std::size_t>(k - 1)));
  // Linear search; nothing when the filter hid that frame.
  const auto found = std::find(rows_.begin(), rows_.end(), source);
  if (found == rows_.end()) return std::nullopt;
  return static_cast<int>(found - rows_.begin());
}

int FrameTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FrameTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString FrameTableModel::cellText(int row, int column) const {
  // An invalid row or column, or no capture, gives an empty cell rather than failing.
  if (!capture_ || row < 0 || static_cast<std::size_t>(row) >= rows_.size() || column < 0 ||
      static_cast<std::size_t>(column) >= columns_.size()) {
    return {};
  }
  const std::uint32_t source = rows_[static_cast<std::size_t>(row)];
  const std::size_t frame = captureFrame(source);
  const FrameEntry& entry = capture_->frame(frame);
  const auto bytes = capture_->bytes(frame);
  const FrameColumn& shown = columns_[static_cast<std::size_t>(column)];
  switch (shown.kind) {
    case FrameColumn::Kind::number:
      // 1-based: the beacon number in the satellite set, the capture frame number in the all set.
      return QString::number(std::uint64_t{source} + 1);
    case FrameColumn::Kind::type:
      return entry.satellite ? tr("beacon") : entry.is_time_stamp() ? tr("time stamp") : tr("other station");
    case FrameColumn::Kind::reception_time: {
      const auto k = satelliteNumberOf(row);
      if (!k) return {};
      const auto ms = capture_->reception_ms(static_cast<std::size_t>(*k - 1));
      return ms ? utc_text(*ms) : QString();
    }
    case FrameColumn::Kind::destination:
    case FrameColumn::Kind::source: {
      // Time stamp entries have no AX.25 addresses to show.
      if (entry.is_time_stamp()) return {};
      const auto header = read_ax25_header(bytes);
      if (!header) return {};
      const Ax25Address& address = shown.kind == FrameColumn::Kind::source ? header->source : header->destination;
      return QString::fromLatin1(address.text());
    }
    case FrameColumn::Kind::field: {
      // Field cells stay empty for frames that are not beacons.
      if (!entry.satellite) return {};
      const telemetry::BeaconField& field = kBeaconFields[shown.field];
      const telemetry::FieldValue value = telemetry::read_field(field, bytes);
      if (field.encoding == telemetry::Encoding::characters) return message_text(value);
      // One buffer per thread, reused to avoid allocating for every cell; cleared before each use
      // because append_value_text appends.
      thread_local std::string text;
      text.clear();
      telemetry::append_value_text(text, field, value);
      return QString::fromLatin1(text);
    }
  }
  return {};
}

QVariant FrameTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole) {
    const FrameColumn& column = columns_[static_cast<std::size_t>(index.column())];
    // Right-aligned only for the frame number and for plain integer fields without a formatter;
    // everything else is left-aligned.
    const bool number = column.kind == FrameColumn::Kind::number ||
                        (column.kind == FrameColumn::Kind::field &&
                         kBeaconFields[column.field].formatter == telemetry::Formatter::none &&
                         (kBeaconFields[column.field].encoding == telemetry::Encoding::unsigned_le ||
                          kBeaconFields[column.field].encoding == telemetry::Encoding::signed_le));
    return QVariant::fromValue(Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  }
  return {};
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers are handled here; anything else goes to the base class.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
      static_cast<std::size_t>(section) >= columns_.size()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  const FrameColumn& column = columns_[static_cast<std::size_t>(section)];
  switch (column.kind) {
    case FrameColumn::Kind::number:
      return tr("Frame");
    case FrameColumn::Kind::type:
      return tr("Type");
    case FrameColumn::Kind::reception_time:
      return tr("Reception time (UTC)");
    case FrameColumn::Kind::destination:
      return tr("Destination");
    case FrameColumn::Kind::source:
      return tr("Source");
    case FrameColumn::Kind::field:
      return field_heading(kBeaconFields[column.field]);
  }
  return {};
}

// A header line, then one line per given view row in the given order; an invalid row gives a line
// of empty cells.
QString FrameTableModel::tabSeparated(const std::vector<int>& rows) const {
  QString text;
  for (int c = 0; c < columnCount(); ++c) {
    if (c > 0) text += QLatin1Char('\t');
    text += headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  text += QLatin1Char('\n');
  for (const int row : rows) {
    for (int c = 0; c < columnCount(); ++c) {
      if (c > 0) text += QLatin1Char('\t');
      QString cell = cellText(row, c);
      // A tab or line break inside a message would split the row.
      cell.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
      // A carriage return would also break the row in many readers.
      cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
      text += cell;
    }
    text += QLatin1Char('\n');
  }
  return text;
}

}  // namespace station
