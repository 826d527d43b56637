#pragma once
// Station > Listen: the TNC's address and the capture file to record into,
// both remembered for the next time.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace station_app {

class ListenDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ListenDialog(QWidget* parent = nullptr);

  QString address() const;     // "kiss://localhost:8001", "agw://host:8000"
  QString recordPath() const;  // the .kss to record into

  // A dated name in the folder chosen last: tapir1-20261213-024900.kss.
  static QString defaultRecordPath();

  void accept() override;  // refuses an address that does not read

 private:
  void browse();

  QLineEdit* address_;
  QLineEdit* record_;
  QLabel* error_;
};

}  // namespace station_app
