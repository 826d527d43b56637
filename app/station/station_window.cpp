/*
 * Main window: opens a KISS capture on a worker thread or records a live TNC session, and shows
 * the frames in a filterable, sortable table beside the current frame's details, above a telemetry
 * plot. Loading runs read_frames through QtConcurrent; cancel_ and consumed_ are shared with the
 * worker, and a timer polls consumed_ for the progress dialog until loadFinished installs the
 * result in the model and the plot. Listening swaps capture_ for an in-memory index that liveFrame
 * appends to. The table's current row and selection drive the plot's current and ringed frames,
 * and a click in the plot selects the matching row. The window layout, recent files and last
 * folder persist through QSettings.
 */
#include "app/station/station_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <fstream>
#include <sstream>

#include "app/station/frame_exports.h"
#include "app/station/listen_dialog.h"
#include "capture/kiss_bytes.h"
#include "link/station_session.h"
#include "link/tnc_address.h"
#include "platform/toolkit/file_names.h"
#include "station/details/frame_details.h"
#include "station/plot/telemetry_plot.h"
#include "station/table/frame_table_model.h"
#include "station/table/plot_feed.h"
#include "telemetry/beacon_layout.h"

namespace station_app {

namespace {

// Entries kept in Open Recent; past this count the oldest drops off.
constexpr int kRecentFiles = 8;
constexpr int kMarkedFramesAtMost = 10000;  // selections beyond it are not ringed in the plot
// Each keystroke restarts the single-shot timer, so the text filter runs once typing pauses this
// long.
constexpr int kFilterDelayMs = 250;

// Settings keys.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kState = QStringLiteral("window/state");
const QString kMainSplitter = QStringLiteral("window/mainSplitter");
const QString kTopSplitter = QStringLiteral("window/topSplitter");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kRecent = QStringLiteral("files/recent");
const QString kLineWidth = QStringLiteral("plot/lineWidth");

// Runs on a worker thread and touches no widgets. A CaptureIndexError or bad_alloc becomes error
// text in the result instead of leaving the thread, and capture then stays null, which is how
// loadFinished tells a failure. The cancel flag and byte counter are shared with the window.
LoadedFrames read_frames(const std::string& path, std::shared_ptr<std::atomic<bool>> cancel,
                         std::shared_ptr<std::atomic<std::uint64_t>> consumed) {
  LoadedFrames loaded;
  try {
    auto capture = std::make_shared<station::CaptureIndex>(station::read_capture_index(path, cancel.get(), consumed.get()));
    loaded.samples = station::plot_samples(*capture);
    // capture is set last, after the samples were built, so a non-null capture means both steps
    // succeeded.
    loaded.capture = std::move(capture);
  } catch (const station::CaptureIndexError& error) {
    loaded.error = QString::fromStdString(error.message);
    loaded.cancelled = error.cancelled;
  } catch (const std::bad_alloc&) {
    loaded.error = QObject::tr("Not enough memory to read the capture.");
  }
  return loaded;
}

QString with_suffix(QString path, const QString& suffix) {
  // Adds the suffix only when the name has none: "out" becomes "out.csv" and "out.txt" stays as it
  // is. An empty path from a cancelled dialog stays empty.
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + suffix;
  return path;
}

}  // namespace

StationWindow::StationWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(tr("TAPIR1 Station"));
  setAcceptDrops(true);
  model_ = new station::FrameTableModel(this);
  // Made here so cancelLoading and the progress timer always find a flag and a counter, even
  // before the first load.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  consumed_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  filter_delay_ = new QTimer(this);
  filter_delay_->setSingleShot(true);
  filter_delay_->setInterval(kFilterDelayMs);
  connect(filter_delay_, &QTimer::timeout, this, &StationWindow::applyFilter);
  progress_timer_ = new QTimer(this);
  progress_timer_->setInterval(100);
  connect(progress_timer_, &QTimer::timeout, this, [this] {
    if (progress_ && consumed_) {
      // Progress in thousandths of the file size: 5 MB read of 20 MB shows 250. A size of at least
      // 1 avoids dividing by zero for an empty or vanished file, and capping consumed at the size
      // keeps the bar from passing 1000.
      const auto size = std::max<std::uint64_t>(1, QFileInfo(loading_path_).size());
      progress_->setValue(static_cast<int>(1000 * std::min<std::uint64_t>(consumed_->load(), size) / size));
    }
  });
  connect(&watcher_, &QFutureWatcher<LoadedFrames>::finished, this, &StationWindow::loadFinished);
  // The actions come after the layout because they attach to table_, time_choice_, series_choice_
  // and plot_ made there. Settings are restored after both, since they size the splitters and fill
  // the recent menu.
  buildLayout();
  buildActions();
  restoreSettings();
  updateStatus();
  table_->setFocus();
}

StationWindow::~StationWindow() {
  // Ends the session, then cancels and waits for any load, so the worker is done before the
  // watcher and window go away.
  stopListening();
  if (watcher_.isRunning()) {
    cancel_->store(true);
    watcher_.waitForFinished();
  }
}

void StationWindow::buildLayout() {
  // The table with its filter bar.
  filter_text_ = new QLineEdit;
  filter_text_->setPlaceholderText(tr("Filter by message (Ctrl+F)"));
  filter_text_->setClearButtonEnabled(true);
  filter_mode_ = new QComboBox;
  filter_mode_->addItem(tr("Any mode"));
  for (const telemetry::CodeName& mode : telemetry::kModeNames) {
    // The item data is the mode code. Index 0, "Any mode", has none, and applyFilter relies on
    // that.
    filter_mode_->addItem(QString::fromLatin1(mode.name.data(), static_cast<qsizetype>(mode.name.size())), mode.code);
  }
  filter_mode_->setToolTip(tr("Show the beacons of one operating mode"));
  all_frames_ = new QCheckBox(tr("&All frames"));
  all_frames_->setToolTip(tr("Show every frame of the capture, not only the satellite's"));
  // Text edits wait for the delay timer; a mode change filters at once.
  connect(filter_text_, &QLineEdit::textChanged, filter_delay_, qOverload<>(&QTimer::start));
  connect(filter_mode_, &QComboBox::currentIndexChanged, this, &StationWindow::applyFilter);
  connect(all_frames_, &QCheckBox::toggled, this, [this](bool all) {
    // The frame set decides the columns, so the sort goes back to column 0 ascending and
    // columns_fitted_ is cleared to let fitColumns measure the new columns.
    model_->setFrameSet(all ? station::FrameSet::all : station::FrameSet::satellite);
    // The columns moved: back to frame order, as the heading shows.
    table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    columns_fitted_ = false;
    fitColumns();
    updateStatus();
  });
  auto* filter_bar = new QHBoxLayout;
  filter_bar->setContentsMargins(0, 0, 0, 0);
  filter_bar->addWidget(filter_text_, 1);
  filter_bar->addWidget(filter_mode_);
  filter_bar->addWidget(all_frames_);

  table_ = new QTableView;
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->hide();
  // Fixed row heights: the view never measures 640,000 rows.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font height plus 6 px.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &StationWindow::currentRowChanged);
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &StationWindow::selectionChanged);
  // After a model reset the current index may be gone; rerunning keeps the details and the plot in
  // step with the table.
  connect(model_, &QAbstractItemModel::modelReset, this, &StationWindow::currentRowChanged);

  auto* table_panel = new QWidget;
  auto* table_layout = new QVBoxLayout(table_panel);
  table_layout->setContentsMargins(0, 0, 0, 0);
  table_layout->addLayout(filter_bar);
  table_layout->addWidget(table_);

  details_ = new station::FrameDetails;

  // The plot with its switches.
  plot_ = new station::TelemetryPlot;
  plot_->setSeries(station::plotted_series());
  series_choice_ = new QComboBox;
  // The item data is the series index, or kAllSeries for the first entry; the lambda below
  // switches on it.
  series_choice_->addItem(tr("All series"), station::TelemetryPlot::kAllSeries);
  for (int s = 0; s < plot_->seriesCount(); ++s) series_choice_->addItem(plot_->seriesInfo(s).name, s);
  connect(series_choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    const int series = series_choice_->itemData(index).toInt();
    if (series == station::TelemetryPlot::kAllSeries) {
      plot_->showAllSeries();
    } else {
      plot_->showOnlySeries(series);
    }
  });
  time_choice_ = new QComboBox;
  time_choice_->addItem(tr("Reception time"), static_cast<int>(station::TimeBase::reception));
  time_choice_->addItem(tr("Satellite time"), static_cast<int>(station::TimeBase::satellite));
  connect(time_choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
    plot_->setTimeBase(static_cast<station::TimeBase>(time_choice_->itemData(index).toInt()));
  });
  auto* line_width = new QDoubleSpinBox;
  line_width->setRange(0.5, 10);
  line_width->setSingleStep(0.5);
  line_width->setSuffix(tr(" px"));
  line_width->setToolTip(tr("Line width"));
  line_width->setValue(QSettings().value(kLineWidth, 2.0).toDouble());
  // The stored width was set before the connection below exists, so the plot gets it from this
  // explicit call.
  plot_->setLineWidth(line_width->value());
  connect(line_width, &QDoubleSpinBox::valueChanged, plot_, &station::TelemetryPlot::setLineWidth);
  // The width is saved each time the plot reports a change, whatever its source.
  connect(plot_, &station::TelemetryPlot::lineWidthChanged, this, [](qreal width) { QSettings().setValue(kLineWidth, width); });
  auto* reset_zoom = new QToolButton;
  reset_zoom->setText(tr("Reset zoom"));
  reset_zoom->setEnabled(false);
  connect(reset_zoom, &QToolButton::clicked, plot_, &station::TelemetryPlot::resetZoom);
  // Reset zoom is enabled only while the plot reports that it is zoomed.
  connect(plot_, &station::TelemetryPlot::zoomedChanged, reset_zoom, &QToolButton::setEnabled);
  connect(plot_, &station::TelemetryPlot::frameClicked, this, &StationWindow::selectSatelliteFrame);
  auto* plot_bar = new QHBoxLayout;
  plot_bar->setContentsMargins(0, 0, 0, 0);
  plot_bar->addWidget(series_choice_);
  plot_bar->addWidget(time_choice_);
  plot_bar->addWidget(line_width);
  plot_bar->addWidget(reset_zoom);
  plot_bar->addStretch(1);
  auto* plot_panel = new QWidget;
  auto* plot_layout = new QVBoxLayout(plot_panel);
  plot_layout->setContentsMargins(0, 0, 0, 0);
  plot_layout->addLayout(plot_bar);
  plot_layout->addWidget(plot_, 1);

  top_splitter_ = new QSplitter(Qt::Horizontal);
  top_splitter_->addWidget(table_panel);
  top_splitter_->addWidget(details_);
  // The table takes three parts to the details' one; below, the top row takes three parts to the
  // plot's two.
  top_splitter_->setStretchFactor(0, 3);
  top_splitter_->setStretchFactor(1, 1);
  main_splitter_ = new QSplitter(Qt::Vertical);
  main_splitter_->addWidget(top_splitter_);
  main_splitter_->addWidget(plot_panel);
  main_splitter_->setStretchFactor(0, 3);
  main_splitter_->setStretchFactor(1, 2);
  setCentralWidget(main_splitter_);

  status_ = new QLabel;
  statusBar()->addWidget(status_, 1);
  live_status_ = new QLabel;
  // A permanent widget on the right, so temporary statusBar messages such as a recording failure
  // do not replace it.
  statusBar()->addPermanentWidget(live_status_);
}

void StationWindow::buildActions() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* open = file->addAction(tr("&Open..."), this, &StationWindow::chooseAndOpen);
  open->setShortcut(QKeySequence::Open);
  recent_menu_ = file->addMenu(tr("Open &Recent"));
  file->addSeparator();
  QAction* csv = file->addAction(tr("Export Table as &CSV..."), this, &StationWindow::exportCsvChosen);
  csv->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  QAction* picture = file->addAction(tr("Export &Plot as PNG or SVG..."), this, &StationWindow::exportPlotChosen);
  picture->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
  QAction* hex = file->addAction(tr("Export Selected Frames as &HEX..."), this, &StationWindow::exportHexChosen);
  hex->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
  quit->setShortcut(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  copy_ = edit->addAction(tr("&Copy Rows"), this, &StationWindow::copyRows);
  copy_->setShortcut(QKeySequence::Copy);
  // The rows are the table's to copy; the text boxes copy their own text.
  copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Added to the table so the shortcut fires only while the table or its children have focus.
  table_->addAction(copy_);
  QAction* select_all = edit->addAction(tr("Select &All Rows"), table_, &QTableView::selectAll);
  select_all->setShortcut(QKeySequence::SelectAll);
  select_all->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(select_all);
  QAction* find = edit->addAction(tr("&Filter..."), this, [this] {
    filter_text_->setFocus();
    filter_text_->selectAll();
  });
  find->setShortcut(QKeySequence::Find);
  QAction* to_table = edit->addAction(tr("Go to &Table"), this, [this] { table_->setFocus(); });
  to_table->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));

  QMenu* view = menuBar()->addMenu(tr("&View"));
  QAction* all = view->addAction(tr("&All Frames of the Capture"));
  all->setCheckable(true);
  all->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
  // The menu action and the checkbox mirror each other. Setting the state they already have emits
  // no toggled, so the pair does not loop.
  connect(all, &QAction::toggled, all_frames_, &QCheckBox::setChecked);
  connect(all_frames_, &QCheckBox::toggled, all, &QAction::setChecked);
  QAction* satellite_time = view->addAction(tr("Plot Against &Satellite Time"));
  satellite_time->setCheckable(true);
  satellite_time->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  // Index 1 is satellite time, given the item order in buildLayout.
  connect(satellite_time, &QAction::toggled, this, [this](bool on) { time_choice_->setCurrentIndex(on ? 1 : 0); });
  connect(time_choice_, &QComboBox::currentIndexChanged, satellite_time, [satellite_time](int index) {
    satellite_time->setChecked(index == 1);
  });
  QMenu* series = view->addMenu(tr("&Series"));
  for (int i = 0; i < series_choice_->count(); ++i) {
    // Alt+0 picks "All series" and Alt+1 onward the series in combo box order.
    QAction* choose = series->addAction(series_choice_->itemText(i), this, [this, i] { series_choice_->setCurrentIndex(i); });
    choose->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + i)));
  }
  view->addSeparator();
  QAction* zoom_in = view->addAction(tr("Zoom &In"), plot_, &station::TelemetryPlot::zoomIn);
  zoom_in->setShortcut(QKeySequence::ZoomIn);
  QAction* zoom_out = view->addAction(tr("Zoom &Out"), plot_, &station::TelemetryPlot::zoomOut);
  zoom_out->setShortcut(QKeySequence::ZoomOut);
  QAction* reset = view->addAction(tr("&Reset Zoom"), plot_, &station::TelemetryPlot::resetZoom);
  reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

  QMenu* station_menu = menuBar()->addMenu(tr("&Station"));
  listen_ = station_menu->addAction(tr("&Listen..."), this, &StationWindow::listenChosen);
  listen_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  disconnect_ = station_menu->addAction(tr("&Disconnect"), this, &StationWindow::stopListening);
  disconnect_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  // Enabled only while a session runs; startListening and stopListening toggle it together with
  // listen_.
  disconnect_->setEnabled(false);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&About TAPIR1 Station"), this, [this] {
    QMessageBox::about(this, tr("About TAPIR1 Station"),
                       tr("<p><b>TAPIR1 Station</b> %1</p><p>The ground station's window for the telemetry of the "
                          "cubesat VozezAroroze-1 (TAPIR1).</p>")
                           .arg(QApplication::applicationVersion()));
  });
}

void StationWindow::restoreSettings() {
  QSettings settings;
  // On a first run or with unreadable geometry the window opens at 1200 × 800.
  if (!restoreGeometry(settings.value(kGeometry).toByteArray())) resize(1200, 800);
  restoreState(settings.value(kState).toByteArray());
  main_splitter_->restoreState(settings.value(kMainSplitter).toByteArray());
  top_splitter_->restoreState(settings.value(kTopSplitter).toByteArray());
  last_folder_ = settings.value(kLastFolder).toString();
  rebuildRecentMenu();
}

void StationWindow::saveSettings() const {
  QSettings settings;
  settings.setValue(kGeometry, saveGeometry());
  settings.setValue(kState, saveState());
  settings.setValue(kMainSplitter, main_splitter_->saveState());
  settings.setValue(kTopSplitter, top_splitter_->saveState());
  settings.setValue(kLastFolder, last_folder_);
}

void StationWindow::closeEvent(QCloseEvent* event) {
  // Saved on every close, before the base class handles the event.
  saveSettings();
  QMainWindow::closeEvent(event);
}

// Read from QSettings on each call, never cached in the window.
QStringList StationWindow::recentFiles() const { return QSettings().value(kRecent).toStringList(); }

// An existing entry moves to the top instead of being duplicated: opening the third entry makes it
// first and shifts the first two down.
void StationWindow::rememberRecent(const QString& path) {
  QStringList recent = recentFiles();
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kRecentFiles) recent.removeLast();
  QSettings().setValue(kRecent, recent);
  rebuildRecentMenu();
}

void StationWindow::rebuildRecentMenu() {
  // Rebuilt from scratch; each action captures its own path by value.
  recent_menu_->clear();
  const QStringList recent = recentFiles();
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent[i];
    // &1 to &8: each reachable by its digit once the menu is open.
    QAction* action = recent_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()),
                                              this, [this, path] { openCapture(path); });
    action->setToolTip(path);
  }
  // An empty list disables the submenu rather than showing it empty.
  recent_menu_->setEnabled(!recent.isEmpty());
}

void StationWindow::chooseAndOpen() {
  const QString path = QFileDialog::getOpenFileName(this, tr("Open Capture"), last_folder_,
                                                    tr("KISS captures (*.kss *.KSS);;All files (*)"));
  if (!path.isEmpty()) openCapture(path);
}

void StationWindow::openCapture(const QString& path) {
  // Opening a file ends any live session. A running load is cancelled and waited for, so only one
  // worker at a time uses the shared flag and counter.
  stopListening();
  if (watcher_.isRunning()) {
    cancel_->store(true);
    watcher_.waitForFinished();
  }
  // A fresh flag and counter for each load: after a cancel the old flag is already true and would
  // stop the new load at once.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  consumed_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  loading_path_ = path;
  watcher_.setFuture(QtConcurrent::run(read_frames, platform::file_name_bytes(path), cancel_, consumed_));
  // The progress dialog is made once and reused. It appears only if loading lasts over 500 ms, and
  // with autoReset and autoClose off, reaching 1000 does not hide it before loadFinished does.
  if (!progress_) {
    progress_ = new QProgressDialog(this);
    progress_->setWindowTitle(tr("Opening"));
    progress_->setRange(0, 1000);
    progress_->setMinimumDuration(500);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    connect(progress_, &QProgressDialog::canceled, this, &StationWindow::cancelLoading);
  }
  progress_->setLabelText(tr("Reading %1...").arg(QFileInfo(path).fileName()));
  progress_->reset();
  progress_->setValue(0);
  progress_timer_->start();
}

bool StationWindow::isLoading() const { return watcher_.isRunning(); }

void StationWindow::cancelLoading() {
  // Only sets the flag; the worker stops on its own and loadFinished still runs, with
  // loaded.cancelled set.
  if (cancel_) cancel_->store(true);
}

void StationWindow::loadFinished() {
  progress_timer_->stop();
  if (progress_) {
    progress_->reset();
    progress_->hide();
  }
  LoadedFrames loaded = watcher_.result();
  const QString path = loading_path_;
  // On failure the previously open capture, model and plot stay as they were; a cancelled load
  // shows no message.
  if (!loaded.capture) {
    if (!loaded.cancelled) {
      showError(tr("Cannot read %1:\n%2").arg(QDir::toNativeSeparators(path), loaded.error));
    }
    emit captureOpened(false);
    return;
  }
  // On success the new capture replaces the old, and the path, last folder and recent list follow
  // it.
  last_error_.clear();
  capture_ = std::move(loaded.capture);
  capture_path_ = path;
  last_folder_ = QFileInfo(path).absolutePath();
  rememberRecent(QFileInfo(path).absoluteFilePath());
  setWindowTitle(tr("%1 - TAPIR1 Station").arg(QFileInfo(path).fileName()));
  model_->setCapture(capture_);
  plot_->setSamples(std::move(loaded.samples));
  fitColumns();
  // The first row becomes current so the details and the plot show a frame at once.
  if (model_->rowCount() > 0) {
    table_->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  table_->setFocus();
  updateStatus();
  emit captureOpened(true);
}

void StationWindow::showError(const QString& text) {
  // last_error_ keeps the latest message until a successful load clears it.
  last_error_ = text;
  // Not modal to the program: the window goes on working, and tests never wait on it.
  auto* box = new QMessageBox(QMessageBox::Warning, tr("TAPIR1 Station"), text, QMessageBox::Ok, this);
  // The box deletes itself when closed, so nothing here needs to keep or free it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

QString StationWindow::statusText() const { return status_->text(); }

void StationWindow::updateStatus() {
  if (!capture_) {
    status_->setText(tr("No capture open: File > Open (Ctrl+O), or drop a .kss file here."));
    return;
  }
  const QLocale locale;
  // Counts against the frame set the model shows. Example: 1,200 rows out of 5,000 satellite
  // frames read "1,200 of 5,000 frames (5,000 of the satellite, 7,500 in the capture)"; with
  // nothing filtered out only "5,000 frames" starts the text. The locale adds digit grouping.
  const std::size_t total = model_->frameSet() == station::FrameSet::satellite ? capture_->satellite_count()
                                                                                 : capture_->frame_count();
  QString text = model_->rowCount() == static_cast<int>(total)
                     ? tr("%1 frames").arg(locale.toString(static_cast<qulonglong>(total)))
                     : tr("%1 of %2 frames").arg(locale.toString(model_->rowCount()),
                                                 locale.toString(static_cast<qulonglong>(total)));
  text += tr(" (%1 of the satellite, %2 in the capture)")
              .arg(locale.toString(static_cast<qulonglong>(capture_->satellite_count())),
                   locale.toString(static_cast<qulonglong>(capture_->frame_count())));
  // A capture with a problem still shows what was read; cut_short chooses which of the two notes
  // is added.
  if (const auto& problem = capture_->problem()) {
    text += problem->cut_short ? tr(" - the capture is cut short: every complete frame is shown")
                               : tr(" - reading stopped early (%1): the frames before are shown")
                                     .arg(QString::fromStdString(problem->message));
  }
  status_->setText(text);
}

void StationWindow::applyFilter() {
  station::FrameFilter filter;
  filter.message = filter_text_->text();
  // Index 0 leaves mode unset, so no mode filter applies.
  if (filter_mode_->currentIndex() > 0) filter.mode = static_cast<std::uint8_t>(filter_mode_->currentData().toInt());
  model_->setFilter(filter);
  // Filtering moves the current row to the first match, if there is one.
  if (model_->rowCount() > 0) {
    table_->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  updateStatus();
}

void StationWindow::fitColumns() {
  // Runs once, and not before a capture exists, until columns_fitted_ is cleared.
  if (columns_fitted_ || !capture_) return;
  columns_fitted_ = true;
  // From the heading and the first rows only: measuring every row would take long.
  const QFontMetrics metrics(table_->font());
  const int rows = std::min(model_->rowCount(), 50);
  for (int c = 0; c < model_->columnCount(); ++c) {
    // A column's width is the wider of its heading plus 24 px and each of its first 50 cells plus
    // 12 px, capped at 360 px so one long column cannot push the others off screen.
    int width = table_->horizontalHeader()->fontMetrics().horizontalAdvance(
                    model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
                24;
    for (int r = 0; r < rows; ++r) width = std::max(width, metrics.horizontalAdvance(model_->cellText(r, c)) + 12);
    table_->setColumnWidth(c, std::min(width, 360));
  }
}

void StationWindow::currentRowChanged() {
  const QModelIndex current = table_->selectionModel()->currentIndex();
  // With no current row or no capture, the details and the plot's current-frame marker are
  // cleared.
  if (!current.isValid() || !capture_) {
    details_->showFrame(capture_, std::nullopt);
    plot_current_.reset();
    plot_->setCurrentFrame(plot_current_);
    return;
  }
  details_->showFrame(capture_, model_->captureFrameOf(current.row()));
  // satelliteNumberOf is empty for a row that is not the satellite's, which clears the plot's
  // current frame.
  plot_current_ = model_->satelliteNumberOf(current.row());
  plot_->setCurrentFrame(plot_current_);
}

std::vector<std::int64_t> StationWindow::selectedSatelliteFrames() const {
  std::vector<std::int64_t> frames;
  const QItemSelection selection = table_->selectionModel()->selection();
  std::vector<int> rows;
  // Selection ranges can cover the same row more than once, so the rows are sorted and
  // de-duplicated before mapping; rows not from the satellite are skipped, and the result is
  // satellite numbers in table order.
  for (const QItemSelectionRange& range : selection) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (const int row : rows) {
    if (const auto k = model_->satelliteNumberOf(row)) frames.push_back(*k);
  }
  return frames;
}

void StationWindow::selectionChanged() {
  std::vector<std::int64_t> frames = selectedSatelliteFrames();
  // Above kMarkedFramesAtMost, nothing is ringed rather than a partial set.
  if (frames.size() > static_cast<std::size_t>(kMarkedFramesAtMost)) frames.clear();
  plot_selected_ = frames;
  plot_->setSelectedFrames(std::move(frames));
}

void StationWindow::selectSatelliteFrame(qint64 k) {
  auto row = model_->rowOfSatelliteFrame(k);
  // Retries only when a text or mode filter is active; a frame absent from the unfiltered model
  // stays unselected.
  if (!row && (!model_->filter().message.isEmpty() || model_->filter().mode)) {
    // The frame is filtered out: show every row again, so that it can be selected.
    filter_text_->clear();
    filter_mode_->setCurrentIndex(0);
    applyFilter();
    row = model_->rowOfSatelliteFrame(k);
  }
  if (!row) return;
  const QModelIndex index = model_->index(*row, 0);
  table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Centred, so the chosen row is not left at the edge of the view.
  table_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void StationWindow::copyRows() {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // An empty selection leaves the clipboard as it was.
  if (rows.empty()) return;
  QApplication::clipboard()->setText(model_->tabSeparated(rows));
}

QString StationWindow::chooseSavePath(const QString& title, const QString& filter, const QString& suffix) {
  // The suggested name is the capture's base name with the export suffix, in the last folder: a
  // capture pass.kss suggests pass.csv. A fixed name is used when there is no capture path.
  const QString base = capture_path_.isEmpty() ? QStringLiteral("tapir1") : QFileInfo(capture_path_).completeBaseName();
  const QString start = QDir(last_folder_).filePath(base + QLatin1Char('.') + suffix);
  return with_suffix(QFileDialog::getSaveFileName(this, title, start, filter), suffix);
}

// Exports the rows in the table's current order and filter, but only those of the satellite.
std::optional<QString> StationWindow::exportTableCsv(const QString& path) const {
  if (!capture_) return tr("No capture is open.");
  std::vector<std::int64_t> frames;
  frames.reserve(static_cast<std::size_t>(model_->rowCount()));
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (const auto k = model_->satelliteNumberOf(row)) frames.push_back(*k);
  }
  // Opened in binary mode, so the bytes from write_frames_csv reach the file without line ending
  // translation.
  std::ofstream out(platform::file_name_bytes(path), std::ios::binary | std::ios::trunc);
  if (!out) return tr("Cannot write %1.").arg(QDir::toNativeSeparators(path));
  write_frames_csv(out, *capture_, platform::file_name_bytes(capture_path_), frames);
  // Checked again after close, since an error on the final flush only shows then.
  out.close();
  if (!out) return tr("Cannot write %1.").arg(QDir::toNativeSeparators(path));
  return std::nullopt;
}

std::optional<QString> StationWindow::exportSelectedHex(const QString& path) const {
  if (!capture_) return tr("No capture is open.");
  std::vector<std::size_t> frames;
  // Satellite numbers start at 1: k = 1 maps through satellite_frame(0) to a frame index in the
  // capture.
  for (const std::int64_t k : selectedSatelliteFrames()) frames.push_back(capture_->satellite_frame(static_cast<std::size_t>(k - 1)));
  if (frames.empty()) return tr("Select the satellite's frames to export first.");
  if (const auto error = write_frames_hex(platform::file_name_bytes(path), *capture_, frames)) {
    return QString::fromStdString(*error);
  }
  return std::nullopt;
}

void StationWindow::exportCsvChosen() {
  const QString path = chooseSavePath(tr("Export Table as CSV"), tr("CSV files (*.csv)"), QStringLiteral("csv"));
  if (path.isEmpty()) return;
  if (const auto error = exportTableCsv(path)) showError(*error);
}

void StationWindow::exportPlotChosen() {
  const QString path = chooseSavePath(tr("Export Plot"), tr("PNG pictures (*.png);;SVG drawings (*.svg)"),
                                      QStringLiteral("png"));
  if (path.isEmpty()) return;
  // At least 1200 × 700, so a small window still exports a readable picture.
  const QSize size = plot_->size().expandedTo(QSize(1200, 700));
  // SVG only for a name ending in .svg in any case; everything else, including the default .png,
  // is written as PNG.
  const auto error = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ? plot_->exportSvg(path, size)
                                                                                 : plot_->exportPng(path, size);
  if (error) showError(*error);
}

void StationWindow::exportHexChosen() {
  const QString path = chooseSavePath(tr("Export Selected Frames as HEX"), tr("HEX files (*.HEX *.hex)"),
                                      QStringLiteral("HEX"));
  if (path.isEmpty()) return;
  if (const auto error = exportSelectedHex(path)) showError(*error);
}

void StationWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first URL counts, and only when it is a local file; any other drop is refused.
  if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void StationWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  openCapture(urls.front().toLocalFile());
}

}  // namespace station_app

namespace station_app {

void StationWindow::listenChosen() {
  ListenDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  // A cancelled dialog changes nothing; a failure to start shows its message and keeps the
  // window's current capture.
  if (const auto error = startListening(dialog.address(), dialog.recordPath())) showError(*error);
}

std::optional<QString> StationWindow::startListening(const QString& address, const QString& record_path) {
  // The address is parsed before anything changes, so an unreadable one returns its error and
  // leaves the open capture and session untouched.
  const live::ParsedTncAddress parsed = live::parse_tnc_address(address);
  if (!parsed.address) return parsed.error;
  // A running load is cancelled first, or its loadFinished would later install a file capture over
  // the live one.
  if (watcher_.isRunning()) {
    cancel_->store(true);
    watcher_.waitForFinished();
  }
  stopListening();
  live::StationSettings settings;
  settings.tnc = *parsed.address;
  settings.record_path = record_path;
  auto session = std::make_unique<live::StationSession>(std::move(settings));
  connect(session.get(), &live::StationSession::frameReceived, this, &StationWindow::liveFrame);
  connect(session.get(), &live::StationSession::statusChanged, this, &StationWindow::updateLiveStatus);
  connect(session.get(), &live::StationSession::recordingFailed, this, [this](const QString& error) {
    statusBar()->showMessage(tr("Recording failed: %1").arg(error));
  });
  // If start() fails, the unique_ptr releases the session on return and the window keeps its
  // previous capture.
  if (const auto error = session->start()) return *error;
  session_ = std::move(session);
  // An empty in-memory index that live frames are appended to; it becomes the displayed capture.
  live_ = std::make_shared<station::CaptureIndex>();
  capture_ = live_;
  capture_path_ = record_path;
  last_live_time_.clear();
  setWindowTitle(tr("%1 - TAPIR1 Station").arg(QFileInfo(record_path).fileName()));
  model_->setCapture(capture_);
  station::PlotSamples empty;
  // One empty value list per plotted series, matching the plot's series count.
  empty.values.resize(static_cast<std::size_t>(plot_->seriesCount()));
  plot_->setSamples(std::move(empty));
  listen_->setEnabled(false);
  disconnect_->setEnabled(true);
  updateStatus();
  updateLiveStatus();
  table_->setFocus();
  return std::nullopt;
}

void StationWindow::stopListening() {
  if (!session_) return;
  session_->stop();
  session_.reset();
  listen_->setEnabled(true);
  disconnect_->setEnabled(false);
  updateLiveStatus();
}

void StationWindow::liveFrame(const live::LiveFrame& frame) {
  if (!live_) return;
  // Follow the newest frame unless the user has scrolled away from it.
  const QScrollBar* bar = table_->verticalScrollBar();
  // Measured before appending, since the new row raises the scroll bar's maximum.
  const bool follow = bar->value() == bar->maximum();
  // As the recording holds it: a satellite's frame after its reception time
  // stamp, any other frame alone (stamps pair with the satellite's frames).
  if (live::is_satellite_ax25(frame.ax25())) {
    std::array<std::uint8_t, 8> stamp{};
    for (std::size_t i = 0; i < stamp.size(); ++i) {
      // Big-endian, most significant byte first: i = 0 takes bits 56 to 63. 1000 ms gives six zero
      // bytes, then 0x03 and 0xE8.
      stamp[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(frame.received_ms()) >> (8 * (7 - i)));
    }
    live_->append(capture::kiss::kTimeStampCommand, stamp, false);
  }
  live_->append(capture::kiss::kDataCommand, frame.ax25(), false);
  model_->captureGrew();
  // Only a satellite frame adds plot samples, taken from the last satellite frame of the live
  // index.
  if (live_->frame(live_->frame_count() - 1).satellite) {
    plot_->appendSamples(station::plot_samples(*live_, live_->satellite_count() - 1));
  }
  // For a session's first frame, or after the current row was lost, row 0 becomes current so the
  // details show a frame.
  if (!table_->selectionModel()->currentIndex().isValid() && model_->rowCount() > 0) {
    table_->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  if (follow) table_->scrollToBottom();
  last_live_time_ = QDateTime::fromMSecsSinceEpoch(frame.received_ms(), QTimeZone::utc())
                        .toString(QStringLiteral("hh:mm:ss 'UTC'"));
  updateStatus();
  updateLiveStatus();
}

QString StationWindow::liveStatusText() const { return live_status_->text(); }

void StationWindow::updateLiveStatus() {
  if (!session_) {
    // With no session the text is "Not listening" once a live capture exists, and empty before any
    // session was started.
    live_status_->setText(live_ ? tr("Not listening") : QString());
    return;
  }
  QString text = session_->status().text();
  const std::uint64_t frames = session_->counters().frames;
  // A separate text for one frame keeps the count grammatical.
  text += (frames == 1 ? tr(" - 1 frame received") : tr(" - %1 frames received").arg(frames));
  if (!last_live_time_.isEmpty()) text += tr(", the last at %1").arg(last_live_time_);
  live_status_->setText(text);
}

}  // namespace station_app
