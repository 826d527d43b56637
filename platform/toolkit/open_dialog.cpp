#include "platform/toolkit/open_dialog.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <algorithm>
#include <limits>
#include <optional>

namespace platform {

namespace {

// The columns of the dialog's detail view of a folder.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };
constexpr int kNameRoom = 24;  // characters of a file name that stay in view
constexpr int kTypeRoom = 20;  // characters of a file type

// The width a cell of `view` needs to show `text` whole, as its delegate measures it.
int cell_width(const QTreeView& view, const QString& text) {
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.fontMetrics = view.fontMetrics();
  option.features = QStyleOptionViewItem::HasDisplay;
  option.text = text;
  return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

// The widest size text the folder list shows: just under each power of 1024, and the largest file there can be.
int widest_size(const QTreeView& view) {
  const QLocale locale = QLocale::system();
  int widest = 0;
  for (qint64 unit = 1; unit <= (qint64{1} << 50); unit *= 1024) {
    widest = std::max(widest, cell_width(view, locale.formattedDataSize(unit * 1024 - 1)));
  }
  return std::max(widest, cell_width(view, locale.formattedDataSize(std::numeric_limits<qint64>::max())));
}

// The widest modification time the folder list shows: every month, morning and evening.
int widest_date(const QTreeView& view) {
  const QLocale locale = QLocale::system();
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    for (const int hour : {10, 22}) {
      const QDateTime time(QDate(2000, month, 28), QTime(hour, 58, 58));
      widest = std::max(widest, cell_width(view, locale.toString(time, QLocale::ShortFormat)));
    }
  }
  return widest;
}

// Sizes the detail view's columns to what they show, so that no size or
// date is cut short, and, just before the dialog first appears, widens the
// dialog (within its screen) until they fit beside a file name. The dialog
// keeps its columns in the settings every Qt program shares: they go back to
// sizes the user can drag before it does.
class ColumnsShownWhole : public QObject {
 public:
  ColumnsShownWhole(QFileDialog& dialog, QTreeView& view) : dialog_(dialog), view_(view) {
    QHeaderView& header = *view.header();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(kName, QHeaderView::Stretch);
    for (const int column : {kSize, kType, kDate}) header.setSectionResizeMode(column, QHeaderView::ResizeToContents);
    dialog.installEventFilter(this);
  }
  ~ColumnsShownWhole() override {
    dialog_.removeEventFilter(this);
    view_.header()->setSectionResizeMode(QHeaderView::Interactive);
  }
  ColumnsShownWhole(const ColumnsShownWhole&) = delete;
  ColumnsShownWhole& operator=(const ColumnsShownWhole&) = delete;

  // Runs before the dialog's own show handler, which places it by its size.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show && !widened_) {
      widened_ = true;
      widen();
    }
    return false;
  }

 private:
  void widen() {
    const QHeaderView& header = *view_.header();
    const int average = view_.fontMetrics().averageCharWidth();
    const int columns = std::max(header.sectionSizeHint(kName), kNameRoom * average) +
                        std::max(header.sectionSizeHint(kSize), widest_size(view_)) +
                        std::max(header.sectionSizeHint(kType), kTypeRoom * average) +
                        std::max(header.sectionSizeHint(kDate), widest_date(view_));
    const int needed = columns + view_.verticalScrollBar()->sizeHint().width() + 2 * view_.frameWidth();
    const int missing = needed - view_.width();
    if (missing <= 0) return;
    int width = dialog_.width() + missing;
    if (const QScreen* screen = dialog_.screen()) width = std::min(width, screen->availableGeometry().width());
    dialog_.resize(std::max(width, dialog_.width()), dialog_.height());
  }

  QFileDialog& dialog_;
  QTreeView& view_;
  bool widened_ = false;
};

}  // namespace

QString name_filter(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  const auto bar = text.indexOf(QLatin1Char('|'));
  if (bar < 0) return text;
  QString patterns = text.mid(bar + 1);
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return text.left(bar) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

bool QtOpenDialog::execute(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The label already names the pattern; the patterns are shown only in the list.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilter(name_filter(filter));
  if (!file_name.isEmpty()) dialog.selectFile(file_name);
  std::optional<ColumnsShownWhole> columns;
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) columns.emplace(dialog, *details);
  const int answer = dialog.exec();
  columns.reset();
  if (answer != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  file_name = chosen.front();
  return true;
}

}  // namespace platform
