#pragma once
// The selected frame in detail: its telemetry as the decoder window's labels
// show it, its AX.25 header decoded, and its bytes as hex text with an offset
// column, the field under the cursor highlighted and named.

#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "station/frames/capture_index.h"

class QLabel;
class QPlainTextEdit;

namespace station {

class FrameDetails : public QWidget {
  Q_OBJECT

 public:
  explicit FrameDetails(QWidget* parent = nullptr);

  // Frame `frame` (from 0) of the capture; nothing: an empty pane.
  void showFrame(std::shared_ptr<const CaptureIndex> capture, std::optional<std::size_t> frame);

  // What the pane shows, line by line: the label texts, then the header.
  QStringList labelTexts() const { return labels_; }
  QStringList headerTexts() const { return header_; }
  QString hexText() const;
  // The field under the hex view's cursor, as the pane names it.
  QString fieldUnderCursor() const;
  // Puts the hex view's cursor on byte `byte` (from 1) of the frame.
  void placeCursorOnByte(std::size_t byte);

 private:
  void cursorMoved();

  std::shared_ptr<const CaptureIndex> capture_;
  std::optional<std::size_t> frame_;
  QStringList labels_;
  QStringList header_;
  QPlainTextEdit* summary_;
  QPlainTextEdit* hex_;
  QLabel* field_;
};

// The name of what byte `byte` (from 1) of a satellite frame holds.
QString byte_meaning(std::size_t byte);

}  // namespace station
