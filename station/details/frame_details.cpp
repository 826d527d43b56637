/*
 * Shows one frame of a capture in three parts: a summary of the labels its telemetry decoding sets
 * and of its AX.25 header, a hex dump of sixteen bytes per line, and a label naming the byte under
 * the hex cursor. showFrame stores the capture and frame index, rebuilds the summary and the dump,
 * then calls cursorMoved. cursorMoved maps the cursor's column back to a byte, names it from the
 * beacon layout or the header parts, and highlights every byte of its range. Byte numbers are
 * 1-based throughout.
 */
#include "station/details/frame_details.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/runtime/errors.h"
#include "station/frames/ax25_header.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/decode.h"

namespace station {

namespace {

constexpr int kBytesPerLine = 16;
constexpr int kOffsetWidth = 6;  // "0000  ": four hex digits and two blanks

// Parts of the header that the layout table does not name.
struct HeaderPart {
  telemetry::ByteRange bytes;
  const char* name;
};
// These are inclusive, 1-based byte ranges, searched only after the beacon layout, so a beacon
// field over the same byte takes precedence.
constexpr HeaderPart kHeaderParts[] = {
    {{1, 6}, "Destination call sign"},
    {{8, 13}, "Source call sign"},
    {{17, 20}, "Information field, first four bytes (not decoded)"},
};

// Gives two uppercase hex digits: 10 gives "0A".
QString hex_byte(std::uint8_t byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); }

// Searches in the same order as byte_meaning, so the highlighted range is the one the label names.
std::optional<telemetry::ByteRange> range_of(std::size_t byte) {
  for (const telemetry::BeaconField& field : telemetry::kBeaconFields) {
    if (byte >= field.bytes.first && byte <= field.bytes.last) return field.bytes;
  }
  for (const HeaderPart& part : kHeaderParts) {
    if (byte >= part.bytes.first && byte <= part.bytes.last) return part.bytes;
  }
  return std::nullopt;
}

}  // namespace

QString byte_meaning(std::size_t byte) {
  for (const telemetry::BeaconField& field : telemetry::kBeaconFields) {
    if (byte >= field.bytes.first && byte <= field.bytes.last) {
      return QString::fromUtf8(field.title.data(), static_cast<qsizetype>(field.title.size()));
    }
  }
  for (const HeaderPart& part : kHeaderParts) {
    if (byte >= part.bytes.first && byte <= part.bytes.last) return QString::fromLatin1(part.name);
  }
  // An unnamed byte up to kBeaconLength gives empty text, which cursorMoved shows as a bare byte
  // number; a byte beyond it is the undecoded rest.
  return byte > telemetry::kBeaconLength ? QStringLiteral("Rest of the frame (not decoded)") : QString();
}

FrameDetails::FrameDetails(QWidget* parent) : QWidget(parent) {
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  summary_ = new QPlainTextEdit(this);
  summary_->setReadOnly(true);
  summary_->setObjectName(QStringLiteral("summary"));
  hex_ = new QPlainTextEdit(this);
  hex_->setReadOnly(true);
  hex_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  hex_->setLineWrapMode(QPlainTextEdit::NoWrap);
  hex_->setFont(fixed);
  hex_->setObjectName(QStringLiteral("hex"));
  // Room for a whole line of sixteen bytes and its offset.
  hex_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(kOffsetWidth + 3 * kBytesPerLine, QLatin1Char('0'))) +
                        2 * hex_->frameWidth() + 24);
  field_ = new QLabel(this);
  field_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(summary_, 3);
  layout->addWidget(hex_, 2);
  layout->addWidget(field_);
  connect(hex_, &QPlainTextEdit::cursorPositionChanged, this, &FrameDetails::cursorMoved);
}

void FrameDetails::showFrame(std::shared_ptr<const CaptureIndex> capture, std::optional<std::size_t> frame) {
  capture_ = std::move(capture);
  // With no capture, no frame, or an index past the capture's end, the summary and dump are left
  // empty and cursorMoved clears the label.
  frame_ = capture_ && frame && *frame < capture_->frame_count() ? frame : std::nullopt;
  labels_.clear();
  header_.clear();
  QString hex;
  if (frame_) {
    const auto bytes = capture_->bytes(*frame_);
    // A nonzero k marks the frame as the satellite's k-th and is used to find its time stamp at k
    // - 1; without a stamp the decoder gets an empty stamp line.
    const std::uint32_t k = capture_->satellite_number(*frame_);
    if (k > 0) {
      // The labels as the decoder window sets them for this frame, from the
      // same hex text it reads.
      const auto stamp = capture_->time_stamp(k - 1);
      const std::string stamp_line = stamp ? hex_line(*stamp) : std::string();
      labels_ << tr("Frame %1 of the satellite").arg(k);
      try {
        telemetry::decode_frame(stamp_line, hex_line(bytes), [this](const telemetry::LabelUpdate& update) {
          if (update.text) labels_ << QString::fromLatin1(*update.text);
        });
      } catch (const platform::ConvertError& error) {
        labels_ << tr("The decoding stops: %1").arg(QString::fromLatin1(error.what()));
      }
    } else if (capture_->frame(*frame_).is_time_stamp()) {
      labels_ << tr("Reception time stamp");
    } else {
      labels_ << tr("Frame of another station");
    }
    if (!capture_->frame(*frame_).is_time_stamp()) {
      if (const auto ax25 = read_ax25_header(bytes)) {
        const auto address = [](const Ax25Address& a) {
          return QStringLiteral("%1 (SSID %2, byte %3)")
              .arg(QString::fromLatin1(a.call), QString::number(a.ssid), hex_byte(a.ssid_byte));
        };
        header_ << tr("Destination: %1").arg(address(ax25->destination));
        header_ << tr("Source: %1").arg(address(ax25->source));
        if (ax25->control) header_ << tr("Control: %1").arg(hex_byte(*ax25->control));
        if (ax25->pid) header_ << tr("Protocol identifier: %1").arg(hex_byte(*ax25->pid));
      } else {
        header_ << tr("Too short for an AX.25 header");
      }
    }
    // Each line starts with the offset of its first byte, so byte index 16 opens the second line
    // with "0010  ".
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i % kBytesPerLine == 0) {
        if (i > 0) hex += QLatin1Char('\n');
        hex += QStringLiteral("%1  ").arg(i, 4, 16, QLatin1Char('0')).toUpper();
      } else {
        hex += QLatin1Char(' ');
      }
      hex += hex_byte(bytes[i]);
    }
  }
  // The empty entry puts a blank line between labels and header; trimmed drops it again when the
  // header part is empty.
  summary_->setPlainText((labels_ + QStringList{QString()} + header_).join(QLatin1Char('\n')).trimmed());
  hex_->setPlainText(hex);
  // Renews the field label and the highlight for the new text.
  cursorMoved();
}

QString FrameDetails::hexText() const { return hex_->toPlainText(); }

QString FrameDetails::fieldUnderCursor() const { return field_->text(); }

void FrameDetails::placeCursorOnByte(std::size_t byte) {
  // Byte numbers start at 1, so 0 is ignored; a byte whose line does not exist is ignored too.
  if (byte < 1) return;
  const int index = static_cast<int>(byte - 1);
  const QTextBlock block = hex_->document()->findBlockByNumber(index / kBytesPerLine);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + kOffsetWidth + 3 * (index % kBytesPerLine));
  hex_->setTextCursor(cursor);
}

void FrameDetails::cursorMoved() {
  QList<QTextEdit::ExtraSelection> selections;
  field_->clear();
  if (!frame_ || !capture_ || capture_->frame(*frame_).is_time_stamp()) {
    hex_->setExtraSelections(selections);
    return;
  }
  const QTextCursor cursor = hex_->textCursor();
  const int column = cursor.positionInBlock() - kOffsetWidth;
  const int size = static_cast<int>(capture_->bytes(*frame_).size());
  const int index = column < 0 ? -1 : cursor.blockNumber() * kBytesPerLine + std::min(column / 3, kBytesPerLine - 1);
  // A position beyond the last byte, as on a short final line, names and marks nothing.
  if (index < 0 || index >= size) {
    hex_->setExtraSelections(selections);
    return;
  }
  const std::size_t byte = static_cast<std::size_t>(index) + 1;
  const auto range = range_of(byte);
  const QString meaning = byte_meaning(byte);
  field_->setText(meaning.isEmpty() ? tr("Byte %1").arg(byte) : tr("Byte %1: %2").arg(byte).arg(meaning));
  const std::size_t first = range ? range->first : byte;
  // The range is cut at the frame's end, so a field reaching past a short frame marks only bytes
  // that exist.
  const std::size_t last = range ? std::min<std::size_t>(range->last, static_cast<std::size_t>(size)) : byte;
  QTextEdit::ExtraSelection selection;
  selection.format.setBackground(palette().highlight());
  selection.format.setForeground(palette().highlightedText());
  for (std::size_t b = first; b <= last; ++b) {
    const int i = static_cast<int>(b - 1);
    const QTextBlock block = hex_->document()->findBlockByNumber(i / kBytesPerLine);
    QTextCursor mark(block);
    mark.setPosition(block.position() + kOffsetWidth + 3 * (i % kBytesPerLine));
    // Each mark covers the two hex digits, not the space after them.
    mark.setPosition(mark.position() + 2, QTextCursor::KeepAnchor);
    selection.cursor = mark;
    selections << selection;
  }
  hex_->setExtraSelections(selections);
}

}  // namespace station
