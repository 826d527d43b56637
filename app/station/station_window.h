#pragma once
// The station's main window: the frame table with its filter, the selected
// frame's details and the telemetry plot, in splitters. Captures are read off
// the window's thread; the window stays usable and the reading can be cancelled.

#include <QFutureWatcher>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

#include "station/frames/capture_index.h"
#include "station/plot/plot_samples.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QSplitter;
class QTableView;
class QTimer;

namespace station {
class FrameDetails;
class FrameTableModel;
class TelemetryPlot;
}  // namespace station

namespace live {
class LiveFrame;
class StationSession;
}  // namespace live

namespace station_app {

// What reading a capture gave: the frames and their plot samples, or why not.
struct LoadedFrames {
  std::shared_ptr<const station::CaptureIndex> capture;
  station::PlotSamples samples;
  QString error;  // empty when read
  bool cancelled = false;
};

class StationWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit StationWindow(QWidget* parent = nullptr);
  ~StationWindow() override;

  // Starts reading the capture; captureOpened tells the outcome. A capture
  // that cannot be read leaves what the window shows as it was.
  void openCapture(const QString& path);
  bool isLoading() const;
  void cancelLoading();

  QString capturePath() const { return capture_path_; }
  QString lastError() const { return last_error_; }
  QString statusText() const;
  QStringList recentFiles() const;

  station::FrameTableModel* model() const { return model_; }
  QTableView* table() const { return table_; }
  station::FrameDetails* details() const { return details_; }
  station::TelemetryPlot* plot() const { return plot_; }

  // Station > Listen: a new, empty table that receives the TNC's frames as
  // they come, each recorded into `record_path` first. Gives the error text
  // when the address does not read or the recording cannot be opened.
  std::optional<QString> startListening(const QString& address, const QString& record_path);
  void stopListening();
  bool isListening() const { return session_ != nullptr; }
  QString liveStatusText() const;

  // What the plot was last told to mark: the current frame and the chosen ones.
  std::optional<std::int64_t> plotCurrentFrame() const { return plot_current_; }
  const std::vector<std::int64_t>& plotSelectedFrames() const { return plot_selected_; }

  // The satellite's frames of the selected rows, in the table's order.
  std::vector<std::int64_t> selectedSatelliteFrames() const;
  // Writes the table's satellite frames, as filtered and sorted, as CSV.
  std::optional<QString> exportTableCsv(const QString& path) const;
  std::optional<QString> exportSelectedHex(const QString& path) const;

 signals:
  void captureOpened(bool succeeded);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildActions();
  void buildLayout();
  void restoreSettings();
  void saveSettings() const;
  void loadFinished();
  void showError(const QString& text);
  void rememberRecent(const QString& path);
  void rebuildRecentMenu();
  void updateStatus();
  void applyFilter();
  void currentRowChanged();
  void selectionChanged();
  void selectSatelliteFrame(qint64 k);
  void fitColumns();

  void chooseAndOpen();
  void copyRows();
  void exportCsvChosen();
  void exportPlotChosen();
  void exportHexChosen();
  void listenChosen();
  void liveFrame(const live::LiveFrame& frame);
  void updateLiveStatus();
  QString chooseSavePath(const QString& title, const QString& filter, const QString& suffix);

  station::FrameTableModel* model_;
  QTableView* table_;
  station::FrameDetails* details_;
  station::TelemetryPlot* plot_;
  QSplitter* main_splitter_;
  QSplitter* top_splitter_;
  QLineEdit* filter_text_;
  QComboBox* filter_mode_;
  QCheckBox* all_frames_;
  QComboBox* series_choice_;
  QComboBox* time_choice_;
  QLabel* status_;
  QMenu* recent_menu_;
  QTimer* filter_delay_;
  QAction* copy_;

  QFutureWatcher<LoadedFrames> watcher_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::shared_ptr<std::atomic<std::uint64_t>> consumed_;
  QProgressDialog* progress_ = nullptr;
  QTimer* progress_timer_;
  QString loading_path_;

  std::shared_ptr<const station::CaptureIndex> capture_;
  QString capture_path_;
  QString last_error_;
  QString last_folder_;
  bool columns_fitted_ = false;
  std::unique_ptr<live::StationSession> session_;
  std::shared_ptr<station::CaptureIndex> live_;  // the frames received while listening
  QLabel* live_status_;
  QAction* listen_;
  QAction* disconnect_;
  QString last_live_time_;
  std::optional<std::int64_t> plot_current_;
  std::vector<std::int64_t> plot_selected_;
};

}  // namespace station_app
