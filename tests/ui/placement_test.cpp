// Where the main window first appears: centred, frame included, on its
// screen, by the size it really has; never off the screen. The screen and the
// scale factor must be fixed before the application object exists, so each
// is a test process of its own: TAPIR_TEST_SCREEN reads "WIDTHxHEIGHT+X+Y@SCALE"
// (1280x1024+0+0@1 when unset).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <tuple>

#include "platform/toolkit/fakes.h"
#include "platform/toolkit/windows.h"
#include "tests/support/qt_application.h"
#include "ui/application.h"

// Readable sizes and rectangles in failure messages.
void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }
void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
}

namespace {

struct Screen {
  QRect geometry;
  QByteArray scale;
};

Screen screen_under_test() {
  const char* text = std::getenv("TAPIR_TEST_SCREEN");
  static const QRegularExpression form(QStringLiteral(R"(^(\d+)x(\d+)\+(\d+)\+(\d+)@([\d.]+)$)"));
  const auto match = form.match(QString::fromLatin1(text ? text : "1280x1024+0+0@1"));
  if (!match.hasMatch()) {
    ADD_FAILURE() << "TAPIR_TEST_SCREEN is not WIDTHxHEIGHT+X+Y@SCALE: " << text;
    std::abort();
  }
  return {QRect(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                match.captured(2).toInt()),
          match.captured(5).toLatin1()};
}

// The offscreen platform with that one screen, at that scale factor.
QApplication& application(const Screen& screen) {
  static const QString config = QDir::temp().filePath(QStringLiteral("tapir-screen-%1.json").arg(::getpid()));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) std::abort();
  file.write(QStringLiteral(R"({"screens": [{"name": "test", "x": %1, "y": %2, "width": %3, "height": %4}]})")
                 .arg(screen.geometry.x())
                 .arg(screen.geometry.y())
                 .arg(screen.geometry.width())
                 .arg(screen.geometry.height())
                 .toUtf8());
  file.close();
  ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit().constData(), 1);
  ::setenv("QT_SCALE_FACTOR", screen.scale.constData(), 1);
  QApplication& app = test_support::qt_application<QApplication>("ui_placement_test");
  QFile::remove(config);
  return app;
}

// Lets the window system's answers to the showing arrive.
void settle(QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  QRect last;
  do {
    last = window.frameGeometry();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  } while ((window.frameGeometry() != last || window.frameGeometry() == window.geometry()) &&
           waited.elapsed() < 5000);
}

TEST(MainWindowPlacement, CentredFrameIncludedAndNeverOffTheScreen) {
  const Screen screen = screen_under_test();
  application(screen);
  platform::ScriptedOpenDialog dialog;
  platform::RecordingExceptionBox box;
  ui::Windows windows(dialog, box);
  ui::TForm1& form = *windows.Form1;

  platform::centre_on_screen(form);  // as the program does before showing it
  const QSize placed_size = form.size();
  form.show();
  settle(form);

  const QRect area = form.screen()->availableGeometry();
  const QRect frame = form.frameGeometry();
  SCOPED_TRACE("screen " + std::to_string(area.width()) + "x" + std::to_string(area.height()) + " at scale " +
               screen.scale.toStdString());
  EXPECT_EQ(area, QRect(screen.geometry.topLeft() / screen.scale.toDouble(),
                        screen.geometry.size() / screen.scale.toDouble()));
  // Placed by the size the window has when shown: client area and menu bar.
  EXPECT_EQ(placed_size, form.size());
  EXPECT_EQ(form.size(), QSize(561, 456 + form.menuBar()->height()));
  ASSERT_NE(frame, form.geometry()) << "the platform drew no frame";

  for (const auto& [along, start, length, room] :
       {std::tuple{"x", frame.x(), frame.width(), area.width()}, std::tuple{"y", frame.y(), frame.height(), area.height()}}) {
    SCOPED_TRACE(along);
    const int area_start = along[0] == 'x' ? area.x() : area.y();
    if (length <= room) {
      EXPECT_EQ(start - area_start, (room - length) / 2);  // centred, frame included
    } else {
      EXPECT_EQ(start, area_start);  // too large: its top left corner stays on the screen
    }
  }
}

}  // namespace
