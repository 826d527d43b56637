// A capture named on the command line or dropped on the window loads as the
// Open command loads the same file chosen in its dialog: every control, menu
// item, list and piece of state ends up the same, errors included, also for
// names whose bytes are no UTF-8.

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <sstream>

#include "app/decoder/command_line.h"
#include "platform/runtime/file_names.h"
#include "platform/toolkit/file_names.h"
#include "platform/toolkit/open_dialog.h"
#include "tests/ui/window_fixture.h"

namespace tests {
namespace {

// One start of the program: its windows, shown, with their own dialog and box.
struct Program {
  platform::ScriptedOpenDialog dialog;
  platform::RecordingExceptionBox box;
  ui::Windows windows{dialog, box};

  Program() { form().show(); }
  ui::TForm1& form() { return *windows.Form1; }
};

// Everything a load sets, as text: each named control's visibility and text,
// the menu items, the four lists, the unit's state, the messages shown and
// the file the next Open dialog starts at.
std::string window_state(Program& program) {
  ui::TForm1& form = program.form();
  std::ostringstream state;
  QList<QWidget*> controls = form.centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  std::sort(controls.begin(), controls.end(),
            [](const QWidget* a, const QWidget* b) { return a->objectName() < b->objectName(); });
  for (const QWidget* control : controls) {
    state << control->objectName().toStdString() << (control->isVisible() ? " shown" : " hidden");
    if (const auto* label = qobject_cast<const QLabel*>(control)) state << " [" << label->text().toStdString() << ']';
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) state << " [" << edit->text().toStdString() << ']';
    if (const auto* up_down = dynamic_cast<const platform::UpDown*>(control)) {
      state << " position " << up_down->position() << " maximum " << up_down->maximum();
    }
    state << '\n';
  }
  for (const QAction* item : form.findChildren<QAction*>()) {
    if (!item->objectName().isEmpty()) {
      state << item->objectName().toStdString() << (item->isEnabled() ? " enabled\n" : " disabled\n");
    }
  }
  const capture::LineList* memos[] = {&form.memos.Memo1, &form.memos.Memo2, &form.memos.Memo3, &form.memos.Memo4};
  for (std::size_t m = 0; m < std::size(memos); ++m) {
    for (std::size_t k = 1; k <= memos[m]->size(); ++k) state << "Memo" << m + 1 << ' ' << memos[m]->line(k) << '\n';
  }
  state << "frame_count " << form.frame_count << "\nframe_no " << form.frame_no << "\nstart_dir "
        << form.start_dir << "\nhex_path " << form.hex_path << '\n';
  for (const std::string& message : program.box.shown) state << "message " << message << '\n';
  state << "next dialog at " << program.dialog.file_name.toStdString() << '\n';
  return state.str();
}

std::string opened_in_dialog(const std::string& path) {
  Program program;
  program.dialog.choose(path);  // as Qt's dialog names it: U+FFFD for bytes that are no UTF-8
  program.form().OpenKSSfile1->trigger();
  return window_state(program);
}

// tapir1-decoder ARGUMENT, its command line read as the program reads it.
std::string named_on_command_line(const std::string& argument) {
  Program program;
  const char* argv[] = {"tapir1-decoder", argument.c_str(), nullptr};
  std::ostringstream out, err;
  const window_cli::CommandLine line =
      window_cli::read_command_line(decoder_cli::kProgram, platform::arguments_from_argv(2, argv), out, err);
  EXPECT_FALSE(line.exit_status);
  EXPECT_EQ(line.capture, argument);
  program.form().post_open_capture(*line.capture);
  QCoreApplication::processEvents();
  return window_state(program);
}

std::string percent_encoded(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || std::string_view("/-._~").find(c) != std::string_view::npos) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 0x0F];
    }
  }
  return encoded;
}

QByteArray uri_list(const std::vector<std::string>& paths) {
  QByteArray list;
  for (const std::string& path : paths) list += QByteArray::fromStdString("file://" + percent_encoded(path) + "\r\n");
  return list;
}

// Drags `uri_list` over the picture and drops it there, as a file manager
// does, offering `actions`. Gives whether the window took the drop.
bool drop(Program& program, const QByteArray& list, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
  QMimeData data;
  data.setData(QStringLiteral("text/uri-list"), list);
  QWidget* under_pointer = program.form().Image1;
  const QPoint at(100, 100);
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(under_pointer, &enter);
  if (!enter.isAccepted()) return false;
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);  // never a move: the file stays where it is
  QDropEvent dropped(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&program.form(), &dropped);
  EXPECT_TRUE(dropped.isAccepted());
  EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
  QCoreApplication::processEvents();
  return true;
}

std::string dropped_on_window(const std::vector<std::string>& paths) {
  Program program;
  EXPECT_TRUE(drop(program, uri_list(paths)));
  return window_state(program);
}

std::string lines_starting(const std::string& text, std::string_view start) {
  std::istringstream lines(text);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start, 0) == 0) found += line + '\n';
  }
  return found;
}

class CaptureNamedOrDropped : public WindowTest {};

TEST_F(CaptureNamedOrDropped, LoadsAsTheOpenCommandLoadsTheChosenFile) {
  const Bytes three = time_stamp(1615871392999) + beacons(3);
  const struct {
    const char* name;
    std::string file;           // in the scratch folder, beside the start folder
    std::optional<Bytes> bytes;  // none: missing
    bool chosen_in_dialog;       // a dialog lists only files that exist
    const char* message;
  } cases[] = {
      {"good capture", "pass.kss", three, true, nullptr},
      {"empty file", "empty.kss", Bytes{}, true, nullptr},
      {"no frame of the satellite", "others.kss", kiss(other_frame()) + time_stamp(1000), true, nullptr},
      {"capture cut short", "cut.kss", beacons(2) + Bytes{0xC0, 0x00, 0xA8}, true, "Read beyond end of file."},
      {"missing file", "gone.kss", std::nullopt, true, "File not found."},
      {"good capture, name no UTF-8", "\xFF\xFE.kss", three, true, nullptr},
      {"empty file, name no UTF-8", "empty\xFF.kss", Bytes{}, true, nullptr},
      {"missing file, name no UTF-8", "gone\xFE.kss", std::nullopt, false, "File not found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.bytes ? capture(c.file, *c.bytes) : missing(c.file);
    const std::string from_command_line = named_on_command_line("../" + c.file);  // run in the start folder
    EXPECT_EQ(dropped_on_window({path}), from_command_line);
    if (c.chosen_in_dialog) {
      EXPECT_EQ(opened_in_dialog(path), from_command_line);
    }
    EXPECT_NE(from_command_line.find("Edit1 shown [" + platform::escaped_file_name(path) + "]"), std::string::npos)
        << from_command_line;
    const std::string messages = c.message ? std::string("message ") + c.message + "\n" : "";
    EXPECT_EQ(lines_starting(from_command_line, "message "), messages);
  }
}

// The name's bytes make the .HEX file's name; both are shown escaped.
TEST_F(CaptureNamedOrDropped, NameThatIsNoUtf8IsOpenedAndWrittenByItsBytes) {
  const std::string path = capture("\xFF\xFE.kss", beacons(2));
  Program program;
  program.form().post_open_capture(path);
  QCoreApplication::processEvents();
  ui::TForm1& form = program.form();
  EXPECT_TRUE(program.box.shown.empty());
  EXPECT_EQ(form.frame_count, 2);
  EXPECT_EQ(form.Edit1->text(), platform::file_name_text(path));
  EXPECT_NE(form.Edit1->text().indexOf(QStringLiteral("\\xFF\\xFE.kss")), -1);
  EXPECT_EQ(form.hex_path, (start_dir() / "\xFF\xFE.HEX").string());
  form.Writehexfile1->trigger();
  EXPECT_TRUE(program.box.shown.empty());
  EXPECT_EQ(form.Edit1->text(), QStringLiteral(" Writing \\xFF\\xFE.HEX"));
  EXPECT_TRUE(std::filesystem::exists(start_dir() / "\xFF\xFE.HEX"));
}

TEST_F(CaptureNamedOrDropped, DropOfSeveralFilesLoadsTheFirstCapture) {
  const std::string notes = capture("notes.txt", Bytes{'h', 'i'});
  const std::string first = capture("first.KSS", beacons(2));
  const std::string second = capture("second.kss", beacons(3));
  EXPECT_EQ(dropped_on_window({notes, first, second}), opened_in_dialog(first));
}

TEST_F(CaptureNamedOrDropped, WhatIsNoLocalFileOrOnlyMovableIsRefused) {
  const std::string path = capture("pass.kss", beacons(2));
  Program program;
  const std::string before = window_state(program);
  EXPECT_FALSE(drop(program, "https://example.org/pass.kss\r\n"));
  EXPECT_FALSE(drop(program, uri_list({path}), Qt::MoveAction));
  EXPECT_EQ(window_state(program), before);
}

// Qt's own dialog names a file whose bytes are no UTF-8 with U+FFFD; the Open
// command still finds it.
TEST_F(CaptureNamedOrDropped, QtDialogChoiceOfANameThatIsNoUtf8) {
  const std::string path = capture("\xFF\xFE.kss", beacons(2));
  platform::QtOpenDialog qt_dialog;
  platform::RecordingExceptionBox box;
  ui::Windows windows(qt_dialog, box);
  windows.Form1->show();
  QTimer::singleShot(0, [&path] {
    auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    shown->selectFile(QFile::decodeName(QByteArray::fromStdString(path)));
    static_cast<QDialog*>(shown)->accept();  // as the Open button does
  });
  windows.Form1->OpenKSSfile1->trigger();
  EXPECT_TRUE(box.shown.empty()) << box.shown.front();
  EXPECT_EQ(windows.Form1->frame_count, 2);
  EXPECT_EQ(windows.Form1->Edit1->text(), platform::file_name_text(path));
}

}  // namespace
}  // namespace tests
