/*
 * Builds the decoder's main window and drives the loading and display of captures. The constructor
 * lays out the menu and controls from tables. The menu, the selector, showEvent and queued drops
 * run their handlers through run_guarded, so anything they throw reaches the exception box. A
 * load, whether from the Open dialog, a drop or open_capture, shows the frame controls and reads
 * the capture into fresh frame lists. It then commits them to memos along with the .HEX path and
 * menu state, sets the selector to 1 and calls calcula, which decodes that frame and routes each
 * label update to its label through kDecodedLabels.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QMenuBar>
#include <QPixmap>
#include <QShowEvent>
#include <algorithm>
#include <exception>
#include <new>
#include <optional>

#include "capture/capture_reader.h"
#include "capture/hex_export.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "platform/runtime/paths.h"
#include "platform/toolkit/file_names.h"
#include "platform/toolkit/fonts.h"
#include "platform/toolkit/handler_guard.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"
#include "platform/toolkit/text.h"
#include "platform/toolkit/up_down.h"
#include "platform/toolkit/windows.h"
#include "telemetry/decode.h"
#include "ui/about_window.h"
#include "ui/help_window.h"
#include "ui/load_texts.h"

namespace ui {

namespace {

constexpr const char* kCaption = " VozezAroroze-1 decoder  V1.0   by Olvarek";
constexpr const char* kOpenFilter = "Kiss files (*.kss)|*.KSS;*.kss";
constexpr const char* kLabel4Hint = "List of received thumbnails, puzzles or other scheduled images";

// The labels, from the top of the window down.
struct LabelRow {
  // Pointer to the TForm1 member that receives the created label, so one loop can fill all
  // nineteen label fields.
  platform::Label* TForm1::*member;
  const char* name;
  int left, top;
  const char* text;
  bool bold;
};
constexpr LabelRow kLabels[] = {
    {&TForm1::Label20, "Label20", 24, 48, "Label20", true},
    {&TForm1::Label4, "Label4", 312, 48, "label4", true},
    {&TForm1::Label2, "Label2", 24, 80, "Choose the frame to be decoded:", true},
    {&TForm1::Label1, "Label1", 224, 80, "0", true},
    {&TForm1::Label14, "Label14", 16, 128, "AX.25:", false},
    {&TForm1::Label5, "Label5", 24, 160, "Label5", true},
    {&TForm1::Label16, "Label16", 24, 192, "Label16", false},
    {&TForm1::Label15, "Label15", 128, 192, "Label15", false},
    {&TForm1::Label17, "Label17", 320, 192, "Label17", false},
    {&TForm1::Label18, "Label18", 432, 192, "Label18", false},
    {&TForm1::Label13, "Label13", 16, 264, "Data:", false},
    {&TForm1::Label6, "Label6", 24, 296, "Label6", true},
    {&TForm1::Label3, "Label3", 312, 296, "Label3", true},
    {&TForm1::Label7, "Label7", 24, 336, "Label7", true},
    {&TForm1::Label8, "Label8", 312, 336, "Label8", true},
    {&TForm1::Label9, "Label9", 24, 376, "Label9", true},
    {&TForm1::Label10, "Label10", 312, 376, "Label10", true},
    {&TForm1::Label11, "Label11", 24, 416, "Label11", true},
    {&TForm1::Label12, "Label12", 312, 416, "Label12", true},
};

// The other controls: left, top, width, height.
constexpr QRect kEdit1{8, 8, 545, 21};
constexpr QRect kUpDown1{248, 72, 20, 25};
constexpr QRect kBevel1{8, 120, 545, 113};
constexpr QRect kBevel2{8, 256, 545, 193};
constexpr QRect kImage1{64, 40, 436, 405};

// Bottom to top: the picture covers the bevels and Label4, Label1, Label2 and
// Label3; the other labels are drawn over it; Edit1 and UpDown1 lie on top.
constexpr const char* kPaintOrder[] = {
    "Bevel2",  "Bevel1",  "Label4",  "Label1",  "Label2",  "Label3",  "Image1",  "Label5",
    "Label7",  "Label9",  "Label8",  "Label10", "Label11", "Label20", "Label12", "Label6",
    "Label13", "Label14", "Label15", "Label16", "Label17", "Label18", "Edit1",   "UpDown1",
};

// The labels that the decoding writes.
constexpr std::pair<telemetry::Label, platform::Label * TForm1::*> kDecodedLabels[] = {
    {telemetry::Label::Label20, &TForm1::Label20}, {telemetry::Label::Label3, &TForm1::Label3},
    {telemetry::Label::Label6, &TForm1::Label6},   {telemetry::Label::Label7, &TForm1::Label7},
    {telemetry::Label::Label8, &TForm1::Label8},   {telemetry::Label::Label9, &TForm1::Label9},
    {telemetry::Label::Label10, &TForm1::Label10}, {telemetry::Label::Label11, &TForm1::Label11},
    {telemetry::Label::Label12, &TForm1::Label12}, {telemetry::Label::Label15, &TForm1::Label15},
    {telemetry::Label::Label16, &TForm1::Label16}, {telemetry::Label::Label17, &TForm1::Label17},
    {telemetry::Label::Label18, &TForm1::Label18},
};

// The parent owns the frame through Qt's parent-child ownership; the caller only keeps the
// pointer.
QFrame* make_bevel(QWidget* parent, const QRect& place) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(place);
  return bevel;
}

// A dropped file is copied or linked, never moved: a move would have the
// file manager delete it once the drop is done.
bool accept_as_copy(QDropEvent* event) {
  // Copy is preferred over link when the source allows both; if it allows neither, the event is
  // left unaccepted and false tells the caller not to load.
  for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (event->possibleActions() & action) {
      event->setDropAction(action);
      event->accept();
      return true;
    }
  }
  return false;
}

}  // namespace

TForm1::TForm1(platform::OpenDialog& open_dialog, platform::ExceptionBox& exception_box)
    : OpenDialog2(open_dialog), exception_box_(exception_box) {
  setWindowTitle(QString::fromLatin1(kCaption));
  // Fixed single border: minimise and close, no maximise, no resizing.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(platform::window_font());
  setAcceptDrops(true);
  build_menu();
  build_controls();
  // Together with the client's fixed size, this keeps the window at exactly the size of its
  // content.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  for (capture::LineList* memo : {&memos.Memo1, &memos.Memo2, &memos.Memo3, &memos.Memo4}) {
    memo->append("Memo1");
  }
}

TForm1::~TForm1() = default;

void TForm1::set_secondary_windows(TForm2* about, TForm3* help_window) {
  Form2_ = about;
  Form3_ = help_window;
}

void TForm1::build_menu() {
  QMenuBar* bar = menuBar();
  File1 = bar->addMenu(QStringLiteral(" File"));
  OpenKSSfile1 = File1->addAction(QStringLiteral("Open .KSS file"));
  Writehexfile1 = File1->addAction(QStringLiteral("Write .HEX file"));
  Exit1 = File1->addAction(QStringLiteral("Exit"));
  help = bar->addAction(QStringLiteral(" Help"));
  About1 = bar->addAction(QStringLiteral(" About"));
  // Enabled only once a load has committed frames; a capture with no frames disables it again.
  Writehexfile1->setEnabled(false);
  const struct {
    QAction* action;
    const char* name;
    void (TForm1::*handler)();
  } items[] = {
      {OpenKSSfile1, "OpenKSSfile1", &TForm1::OpenKSSfile1Click},
      {Writehexfile1, "Writehexfile1", &TForm1::Writehexfile1Click},
      {Exit1, "Exit1", &TForm1::Exit1Click},
      {help, "help", &TForm1::helpClick},
      {About1, "About1", &TForm1::About1Click},
  };
  for (const auto& item : items) {
    item.action->setObjectName(QString::fromLatin1(item.name));
    // Each handler is wrapped so that an exception from it goes to the exception box instead of
    // leaving the Qt slot.
    connect(item.action, &QAction::triggered, this,
            [this, handler = item.handler] { run_guarded([this, handler] { (this->*handler)(); }); });
  }
  File1->setObjectName(QStringLiteral("File1"));
}

void TForm1::build_controls() {
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  Edit1 = new QLineEdit(client);
  Edit1->setReadOnly(true);
  Edit1->setGeometry(kEdit1);
  Edit1->setObjectName(QStringLiteral("Edit1"));

  for (const LabelRow& row : kLabels) {
    auto* label = new platform::Label(client);
    label->setObjectName(QString::fromLatin1(row.name));
    label->setFont(platform::window_font(row.bold));
    label->move(row.left, row.top);
    label->set_caption_latin1(row.text);
    // Every later show and hide list relies on each label member having been set here.
    this->*row.member = label;
  }
  Label4->setToolTip(QString::fromLatin1(kLabel4Hint));

  UpDown1 = new platform::UpDown(client);
  UpDown1->setObjectName(QStringLiteral("UpDown1"));
  UpDown1->setGeometry(kUpDown1);
  // Frames are numbered from 1; each load sets the maximum from frame_count.
  UpDown1->set_minimum(1);
  UpDown1->set_position(1);
  UpDown1->OnClick = [this](platform::UpDown::Button) { run_guarded([this] { UpDown1Click(); }); };

  Bevel1 = make_bevel(client, kBevel1);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel2 = make_bevel(client, kBevel2);
  Bevel2->setObjectName(QStringLiteral("Bevel2"));

  Image1 = new QLabel(client);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(QPixmap(QStringLiteral(":/ui/satellite.jpg")));
  Image1->setGeometry(kImage1);

  for (const char* name : kPaintOrder) {
    // Each raise puts a control above all its siblings, so raising in kPaintOrder leaves the last
    // name on top. Every name must be a direct child's object name set above, or findChild returns
    // null.
    client->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)->raise();
  }
  // The frame controls appear with the first chosen file.
  for (QWidget* control : std::initializer_list<QWidget*>{Bevel1, Bevel2, Label13, Label14, Label20}) {
    control->hide();
  }
  // Tab goes from the file name box to the selector.
  setTabOrder(Edit1, UpDown1);
  Edit1->setFocus();
}

template <class Handler>
void TForm1::run_guarded(Handler handler) {
  platform::guarded(exception_box_, handler);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only a show the program asked for resets the lists and controls through FormShow; a show the
  // window system sends, as when a minimised window is restored, does not.
  if (!event->spontaneous()) run_guarded([this] { FormShow(); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // The drag is accepted only if it carries at least one local file; which of them is a capture is
  // decided on drop.
  if (!platform::dropped_local_files(*event->mimeData()).empty()) accept_as_copy(event);
}

// The load runs once the drop is done, so that an error box never holds up
// the program the file came from.
void TForm1::dropEvent(QDropEvent* event) {
  const auto capture = platform::first_capture(platform::dropped_local_files(*event->mimeData()));
  // Nothing is loaded when no dropped file is a capture or the source allows neither copy nor
  // link.
  if (capture && accept_as_copy(event)) post_open_capture(*capture);
}

void TForm1::FormShow() {
  memos.Memo1.clear();
  memos.Memo2.clear();
  memos.Memo3.clear();
  apaga();
  // The .HEX path is based on this directory, and each successful load restores it as the current
  // one.
  start_dir = platform::current_directory();
}

// Returns to the idle look: the picture is shown and the frame fields are hidden. Edit1, the
// bevels, Label13, Label14 and Label20 are left as they are.
void TForm1::apaga() {
  Image1->show();
  for (QWidget* control : std::initializer_list<QWidget*>{Label2, Label3, UpDown1, Label1, Label4, Label5,
                                                          Label6, Label7, Label8, Label9, Label18, Label10,
                                                          Label11, Label12, Label15, Label16, Label17}) {
    control->hide();
  }
}

void TForm1::OpenKSSfile1Click() {
  OpenDialog2.filter = kOpenFilter;
  apaga();
  // A cancelled dialog leaves the window as apaga left it, with the previous lists still loaded.
  if (!OpenDialog2.execute(this)) return;
  load_chosen_file(platform::chosen_file_bytes(OpenDialog2.file_name));
}

void TForm1::open_capture(const std::string& path) {
  // Gives load_chosen_file the full path it expects.
  const std::string chosen = platform::full_path(path);
  // The next Open dialog starts at this file, as if it had been chosen there.
  OpenDialog2.file_name = QFile::decodeName(QByteArray::fromStdString(chosen));
  apaga();
  load_chosen_file(chosen);
}

void TForm1::post_open_capture(std::string path) {
  // The lambda owns the moved path, so the string lives until the queued call runs from the event
  // loop.
  QMetaObject::invokeMethod(
      this, [this, path = std::move(path)] { run_guarded([this, &path] { open_capture(path); }); },
      Qt::QueuedConnection);
}

void TForm1::load_chosen_file(const std::string& path) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{UpDown1, Label1, Label4, Label5, Label6, Label7, Label8, Label9,
                                       Label20, Label13, Label14, Bevel1, Bevel2}) {
    control->show();
  }
  repaint();  // drawn before the file is read
  UpDown1->set_position(1);
  Label20->set_caption(QString());
  Edit1->setText(platform::file_name_text(path));

  platform::CaptureFile capture(path);
  // An empty file loads nothing: the lists are cleared, the .HEX item is disabled and Label5 alone
  // shows the message, with the picture hidden.
  if (capture.size() == 0) {
    memos.clear();
    hex_path = hex_path_for(start_dir, path);
    capture.close();
    apaga();
    Image1->hide();
    Label5->show();
    Writehexfile1->setEnabled(false);
    Label5->set_caption(platform::file_name_text(empty_file_caption(path)));
    return;
  }

  // The capture is read into lists of its own, which replace the previous
  // ones once read: when memory runs out, the previous load stays whole (its
  // lists, .HEX path and menu state) and the window goes on with it.
  capture::FrameLists loaded;
  // The window is not repainted while the file is read, so the count is
  // shown once, when reading has ended or failed.
  std::optional<std::int32_t> counted;
  // A read error is held here and rethrown only after the frames read before it have been
  // committed.
  std::exception_ptr read_error;
  try {
    try {
      capture::carrega(capture, loaded, [&counted](std::int32_t count) { counted = count; });
    } catch (const std::bad_alloc&) {
      // Out of memory skips restaura and goes straight to the outer handler, which discards the
      // partial lists.
      throw;
    } catch (...) {
      read_error = std::current_exception();
    }
    // After a failed read the frames completed before stay usable: unescaped
    // for the .HEX file, and the selector cannot step past them.
    capture::restaura(loaded);
  } catch (const std::bad_alloc&) {
    loaded.clear();  // gives the memory back before the message is made
    throw platform::OutOfMemoryError(platform::escaped_file_name(path));
  }
  // The commit point: only from here on do memos, frame_count (a reference into memos), hex_path
  // and the menu reflect the new file.
  memos = std::move(loaded);
  hex_path = hex_path_for(start_dir, path);
  platform::set_current_directory(start_dir);
  Writehexfile1->setEnabled(true);
  // Shows the count carrega last reported, even when the read failed.
  if (counted) Label4->set_caption(QString::number(*counted));
  if (read_error) {
    // Limits the selector to the frames read before the error; the rest of the load is skipped and
    // the error goes to the caller's guard.
    UpDown1->set_maximum(frame_count);
    std::rethrow_exception(read_error);
  }

  // With exactly one frame there is nothing to choose, so the selector is hidden; with none, apaga
  // below hides it anyway.
  const bool selector = frame_count != 1;
  UpDown1->setVisible(selector);
  Label2->setVisible(selector);
  Label1->setVisible(selector);
  UpDown1->set_position(1);
  UpDown1->set_maximum(frame_count);

  if (frame_count == 0) {
    apaga();
    Label5->show();
    Image1->hide();
    Label5->set_caption_latin1(kNotFromSatelliteCaption);
    Writehexfile1->setEnabled(false);
    return;
  }
  // The first line of Memo3 gives the source and destination shown for the whole capture, and the
  // count caption replaces the raw count shown earlier.
  Label5->set_caption_latin1(source_destination_caption(memos.Memo3.line(1)));
  Label4->set_caption_latin1(frame_count_caption(frame_count));
  // Frame 1 is decoded at once, and the picture is hidden to make room for its fields.
  frame_no = 1;
  Image1->hide();
  Label1->set_caption(QString::number(frame_no));
  calcula();
}

void TForm1::UpDown1Click() {
  // frame_no follows the selector and is used by calcula as a line number from 1 into Memo4 and
  // Memo3.
  UpDown1->set_maximum(frame_count);
  frame_no = UpDown1->position();
  Label1->set_caption(QString::number(frame_no));
  calcula();
}

void TForm1::Writehexfile1Click() {
  // Writes frame_count frames from Memo3 to the path fixed at load time, then names the file in
  // Edit1.
  capture::write_hex_file(hex_path, memos.Memo3, frame_count);
  Edit1->setText(QStringLiteral(" Writing ") + platform::file_name_text(platform::file_name_part(hex_path)));
}

void TForm1::Exit1Click() { close(); }

void TForm1::helpClick() {
  // Does nothing until set_secondary_windows has supplied the window.
  if (Form3_) platform::show_modeless(*Form3_, *this);
}

void TForm1::About1Click() {
  if (Form2_) platform::show_modeless(*Form2_, *this);
}

void TForm1::calcula() {
  // Passes the chosen frame's lines from Memo4 and Memo3; decode_frame reports each label change
  // through the callback.
  telemetry::decode_frame(memos.Memo4.line(frame_no), memos.Memo3.line(frame_no),
                          [this](const telemetry::LabelUpdate& update) { apply(update); });
}

void TForm1::apply(const telemetry::LabelUpdate& update) {
  platform::Label* label = label_for(update.label);
  if (!label) return;
  // Text and visibility are set independently, so an update may change the caption, show the
  // label, or do both.
  if (update.text) label->set_caption_latin1(*update.text);
  if (update.make_visible) label->show();
}

platform::Label* TForm1::label_for(telemetry::Label label) const {
  for (const auto& [decoded, member] : kDecodedLabels) {
    // Linear search of kDecodedLabels; a telemetry label with no entry gives nullptr, which apply
    // ignores.
    if (decoded == label) return this->*member;
  }
  return nullptr;
}

}  // namespace ui
