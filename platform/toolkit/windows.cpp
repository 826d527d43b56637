#include "platform/toolkit/windows.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <algorithm>

#include "platform/toolkit/fonts.h"

namespace platform {

namespace {
constexpr const char* kPlacedProperty = "tapir_placed";
}

void make_secondary_window(QWidget& window, const QString& caption, int width, int height) {
  window.setWindowTitle(caption);
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window.setAttribute(Qt::WA_QuitOnClose, false);
  window.setFont(window_font());
  window.setFixedSize(width, height);
}

namespace {

// The window's outer size: its own once its layout has settled, and the
// frame around it where the window system has told it already.
QSize outer_size(QWidget& window) {
  window.ensurePolished();
  if (QLayout* layout = window.layout()) layout->activate();  // a fixed-size layout sets the size here
  return window.frameGeometry().size();
}

// Moves the window, frame included, to the middle of the available part of
// its screen; a window larger than that keeps its top left corner on it.
void place_centred(QWidget& window, const QSize& outer) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const int x = area.x() + std::max(0, (area.width() - outer.width()) / 2);
  const int y = area.y() + std::max(0, (area.height() - outer.height()) / 2);
  window.move(x, y);  // a window's position is that of its frame
}

// Most window systems tell a window its frame only once it is on the
// screen. Until the frame is known, this places the window again whenever
// its outer size turns out other than the one it was placed by.
class CentreWhenFramed : public QObject {
 public:
  CentreWhenFramed(QWidget& window, const QSize& placed_by) : QObject(&window), placed_by_(placed_by) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != parent() || (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show)) {
      return false;
    }
    auto& window = static_cast<QWidget&>(*watched);
    const QSize outer = window.frameGeometry().size();
    if (outer != placed_by_) {
      placed_by_ = outer;
      place_centred(window, outer);
    }
    if (outer != window.size()) deleteLater();  // the frame is known: placed for good
    return false;
  }

 private:
  QSize placed_by_;
};

}  // namespace

void centre_on_screen(QWidget& window) {
  const QSize outer = outer_size(window);
  place_centred(window, outer);
  if (outer == window.size()) new CentreWhenFramed(window, outer);
}

void show_modeless(QWidget& window, const QWidget& owner) {
  if (!window.isVisible()) {
    if (!window.property(kPlacedProperty).toBool()) {
      const QPoint centre = owner.frameGeometry().center();
      window.move(std::max(0, centre.x() - window.width() / 2),
                  std::max(0, centre.y() - window.height() / 2));
      window.setProperty(kPlacedProperty, true);
    }
    window.show();
  }
  window.raise();
  window.activateWindow();
}

void open_web_address(const std::string& address) {
  (void)QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace platform
