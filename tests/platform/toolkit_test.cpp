// The toolkit layer: the exception box's wording and title, the guard, the
// up-down control, labels, the open dialog's filter and its columns.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "platform/runtime/errors.h"
#include "platform/toolkit/exception_box.h"
#include "platform/toolkit/fakes.h"
#include "platform/toolkit/handler_guard.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"
#include "platform/toolkit/up_down.h"
#include "tests/support/qt_application.h"

namespace {

// Each call points the user-scope QSettings paths for both formats at one temporary directory that
// lasts for the process, then returns the shared application. Every widget test calls this before
// making a widget.
QApplication& application() {
  // What the file dialog remembers (folders, column widths) stays out of the user's own settings.
  static QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  return test_support::qt_application<QApplication>("toolkit_test");
}

// A full stop is added only when the last byte compares above '.'. So "32" ends in '2' and takes
// one, while "!", "-" and "." do not. Bytes from 0x80 up count as above, and an empty message
// stays empty.
TEST(ExceptionBox, AddsAFullStopAfterCharactersAboveIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Read beyond end of file", "Read beyond end of file."},
      {"'$' is not a valid integer value", "'$' is not a valid integer value."},
      {"I/O error 32", "I/O error 32."},  // '2' is above '.'
      {"Not from the satellite !", "Not from the satellite !"},
      {"Done.", "Done."},
      {"a-", "a-"},  // '-' is below '.'
      {"", ""},
      {"caf\xE9", "caf\xE9."},  // Latin-1 letters count as above
  };
  for (const auto& c : cases) EXPECT_EQ(platform::exception_box_text(c.message), c.shown) << c.message;
}

// The directory part is dropped and the name is cut at its first dot. The second case shows that
// the letter case can change as well.
TEST(ExceptionBox, TitleIsTheProgramNameUpToItsFirstDot) {
  EXPECT_EQ(platform::application_title("/usr/local/bin/tapir1-decoder"), "tapir1-decoder");
  EXPECT_EQ(platform::application_title("C/TAPIR1Decoder.EXE"), "Tapir1decoder");
  EXPECT_EQ(platform::application_title("./Deco.der.bin"), "Deco");
}

// guarded runs the handler and catches the library's errors, then shows their text through the box
// with the full-stop rule. Steps taken before the throw stay done, and a handler that returns
// normally shows nothing.
TEST(HandlerGuard, ShowsTheErrorAndKeepsWhatTheHandlerDidBefore) {
  platform::RecordingExceptionBox box;
  int steps = 0;
  platform::guarded(box, [&] {
    ++steps;
    throw platform::IoError(platform::io_code::read_beyond_end_of_file);
  });
  platform::guarded(box, [&] {
    ++steps;
    throw platform::ConvertError("$");
  });
  platform::guarded(box, [&] { ++steps; });
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(box.shown,
            (std::vector<std::string>{"Read beyond end of file.", "'$' is not a valid integer value."}));
}

TEST(UpDown, StepsWithinItsBoundsAndClicksOnlyWhenItMoved) {
  application();
  platform::UpDown up_down(nullptr);
  // The default maximum is 100. press moves one step and calls OnClick only when the position
  // changed.
  EXPECT_EQ(up_down.maximum(), 100);
  up_down.set_minimum(1);
  up_down.set_position(1);
  std::vector<platform::UpDown::Button> clicks;
  up_down.OnClick = [&](platform::UpDown::Button b) { clicks.push_back(b); };

  up_down.press(platform::UpDown::Button::Previous);  // at the minimum: nothing
  EXPECT_EQ(up_down.position(), 1);
  EXPECT_TRUE(clicks.empty());

  up_down.set_maximum(3);
  // From 1 with a maximum of 3, the presses reach 2 and 3, then the third is held, so there are
  // two clicks.
  for (int i = 0; i < 3; ++i) up_down.press(platform::UpDown::Button::Next);
  EXPECT_EQ(up_down.position(), 3);  // no wrap at the maximum
  EXPECT_EQ(clicks.size(), 2u);

  up_down.set_position(2);  // setting raises nothing
  up_down.set_maximum(70000);
  EXPECT_EQ(clicks.size(), 2u);
  // A position of 40000 under a maximum of 70000 shows the range is not limited to 16-bit signed
  // values.
  up_down.set_position(40000);  // wide: frames past 32767 can be chosen
  up_down.press(platform::UpDown::Button::Next);
  EXPECT_EQ(up_down.position(), 40001);

  // A maximum below the minimum is raised to the minimum, and the position is pulled down to it.
  up_down.set_maximum(0);  // below the minimum: held at it
  EXPECT_EQ(up_down.maximum(), 1);
  EXPECT_EQ(up_down.position(), 1);
}

TEST(Label, KeepsItsTextUpToTheFirstZeroAndSizesItself) {
  application();
  platform::Label label(nullptr);
  // The 17-byte view holds a zero byte, and the caption is cut there. In the next caption the byte
  // B0 maps to the degree sign.
  label.set_caption_latin1(std::string_view(" Message: HI\0junk", 17));
  EXPECT_EQ(label.caption(), QStringLiteral(" Message: HI"));
  // The height is fixed at kHeight while the width follows the text, so an empty caption gives
  // width 0.
  EXPECT_EQ(label.height(), platform::Label::kHeight);
  const int short_width = label.width();
  label.set_caption_latin1(
      " Temperature:  23.5 \xB0"
      "C");
  EXPECT_EQ(label.caption(), QString::fromUtf8(" Temperature:  23.5 \u00B0C"));
  EXPECT_GT(label.width(), short_width);
  label.set_caption({});
  EXPECT_EQ(label.width(), 0);
}

// The part before '|' is the label. The ';'-separated patterns after it are joined by spaces
// inside parentheses.
TEST(OpenDialog, FilterListsEveryPattern) {
  EXPECT_EQ(platform::name_filter("Kiss files (*.kss)|*.KSS;*.kss"),
            QStringLiteral("Kiss files (*.kss) (*.KSS *.kss)"));
}

// Runs `inspect` on the modal window that the next call opens.
template <class Window, class Inspect>
void when_shown(Inspect inspect) {
  // singleShot(0) queues the inspection on the event loop, so it runs only once the following
  // modal call has started its own loop and shown the window. ASSERT_NE here returns only from the
  // lambda, not from the test.
  QTimer::singleShot(0, [inspect] {
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    inspect(*window);
  });
}

TEST(ExceptionBox, QtBoxHasTheTitleAStopIconAndOneOkButton) {
  application();
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  qsizetype buttons = 0;
  when_shown<QMessageBox>([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    icon = box.icon();
    buttons = box.buttons().size();
    box.button(QMessageBox::Ok)->click();
  });
  // show blocks in the box's modal loop until the queued lambda clicks Ok.
  platform::QtExceptionBox("tapir1-decoder").show("File not found.");
  EXPECT_EQ(title.toStdString(), "tapir1-decoder");
  EXPECT_EQ(text.toStdString(), "File not found.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
}

// The first run accepts with pass.kss selected. The second checks that the dialog opens on the
// stored file_name and that rejecting it leaves file_name unchanged.
TEST(OpenDialog, QtDialogListsBothCasesAndKeepsTheNameOnCancel) {
  application();
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const std::filesystem::path folder = temporary.path().toStdString();
  const QString chosen = QString::fromStdString((folder / "pass.kss").string());
  std::ofstream(folder / "pass.kss") << "x";

  platform::QtOpenDialog dialog;
  dialog.filter = "Kiss files (*.kss)|*.KSS;*.kss";
  QStringList filters;
  when_shown<QFileDialog>([&](QFileDialog& shown) {
    filters = shown.nameFilters();
    shown.selectFile(chosen);
    static_cast<QDialog&>(shown).accept();  // as the Open button does
  });
  ASSERT_TRUE(dialog.execute(nullptr));
  EXPECT_EQ(filters, QStringList{"Kiss files (*.kss) (*.KSS *.kss)"});
  EXPECT_EQ(dialog.file_name, chosen);

  QStringList opened_with;
  when_shown<QFileDialog>([&](QFileDialog& shown) {
    opened_with = shown.selectedFiles();
    shown.reject();
  });
  EXPECT_FALSE(dialog.execute(nullptr));
  EXPECT_EQ(opened_with, QStringList{chosen});
  EXPECT_EQ(dialog.file_name, chosen);
}

// Every cell of the detail view's Size, Type and Date columns fits its
// column, and the Date column, the last, is in view beside the names.
std::string cut_cells(QTreeView& view) {
  // For each row, compares the delegate's preferred width of columns 1 to 3 with the header's
  // section size and records every cell that would be clipped. It then checks that the right edge
  // of column 3 lies inside the viewport. An empty result means nothing is cut.
  const QAbstractItemModel& model = *view.model();
  const QHeaderView& header = *view.header();
  std::string cut;
  for (int row = 0; row < model.rowCount(view.rootIndex()); ++row) {
    for (const int column : {1, 2, 3}) {
      const QModelIndex cell = model.index(row, column, view.rootIndex());
      QStyleOptionViewItem option;
      option.initFrom(&view);
      const int needed = view.itemDelegateForIndex(cell)->sizeHint(option, cell).width();
      if (header.sectionSize(column) < needed) {
        cut += cell.data().toString().toStdString() + " in " + std::to_string(header.sectionSize(column)) +
               " of " + std::to_string(needed) + " pixels; ";
      }
    }
  }
  if (header.sectionViewportPosition(3) + header.sectionSize(3) > view.viewport()->width()) cut += "dates out of view";
  return cut;
}

TEST(OpenDialog, QtDialogShowsSizesAndDatesWhole) {
  application();
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const std::filesystem::path folder = temporary.path().toStdString();
  std::ofstream(folder / "pass.kss") << "x";
  // A one-byte file, a 136335-byte file and a 1400-million-byte file give size texts of different
  // lengths for the Size column.
  std::ofstream(folder / "mid.kss") << std::string(136335, 'x');
  std::ofstream(folder / "big.kss").close();
  std::filesystem::resize_file(folder / "big.kss", std::uintmax_t{1400} * 1000 * 1000);  // sparse: takes no room

  platform::QtOpenDialog dialog;
  dialog.filter = "Kiss files (*.kss)|*.KSS;*.kss";
  dialog.file_name = QString::fromStdString((folder / "pass.kss").string());
  // This starting text makes the test fail if the inspection never runs.
  std::string cut = "the dialog never showed the folder";
  int rows = 0;
  when_shown<QFileDialog>([&](QFileDialog& shown) {
    auto* view = shown.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QElapsedTimer waited;
    waited.start();
    // Polls for up to five seconds and stops as soon as all three files are listed and no cell is
    // cut. The last values polled are the ones the test checks.
    do {  // the folder is read on a thread of its own
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      rows = view->model()->rowCount(view->rootIndex());
      cut = cut_cells(*view);
    } while ((rows < 3 || !cut.empty()) && waited.elapsed() < 5000);
    shown.reject();
  });
  EXPECT_FALSE(dialog.execute(nullptr));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cut, "");
}

}  // namespace
