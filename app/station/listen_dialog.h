#pragma once
// Station > Listen: the TNC's address, the capture file to record into and
// the forwarding to SatNOGS (server, NORAD ID, call sign, position), all
// remembered for the next time.

#include <QDialog>
#include <QString>
#include <optional>

#include "link/sids_forwarder.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace station_app {

class ListenDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ListenDialog(QWidget* parent = nullptr);

  QString address() const;     // "kiss://localhost:8001", "agw://host:8000"
  QString recordPath() const;  // the .kss to record into
  // Where and as whom the satellite's frames are forwarded; none: not forwarded.
  std::optional<live::SidsSettings> sids() const;

  // A dated name in the folder chosen last: tapir1-20261213-024900.kss.
  static QString defaultRecordPath();

  void accept() override;  // refuses an address that does not read

 private:
  void browse();

  QLineEdit* address_;
  QLineEdit* record_;
  QGroupBox* forward_;
  QLineEdit* sids_url_;
  QSpinBox* norad_id_;
  QLineEdit* callsign_;
  QDoubleSpinBox* latitude_;
  QDoubleSpinBox* longitude_;
  QLabel* error_;
};

}  // namespace station_app
