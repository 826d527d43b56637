#include "app/station/listen_dialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include "link/tnc_address.h"

namespace station_app {

namespace {
const QString kAddress = QStringLiteral("listen/address");
const QString kRecordFolder = QStringLiteral("listen/recordFolder");
}  // namespace

ListenDialog::ListenDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Listen to a TNC"));
  QSettings settings;
  address_ = new QLineEdit(settings.value(kAddress, QStringLiteral("kiss://localhost:8001")).toString());
  address_->setToolTip(tr("kiss://host:port for KISS over TCP (Dire Wolf: 8001), agw://host:port for AGWPE (8000)"));
  record_ = new QLineEdit(defaultRecordPath());
  auto* browse = new QPushButton(tr("&Browse..."));
  connect(browse, &QPushButton::clicked, this, &ListenDialog::browse);
  auto* record_row = new QHBoxLayout;
  record_row->addWidget(record_, 1);
  record_row->addWidget(browse);
  error_ = new QLabel;
  error_->setStyleSheet(QStringLiteral("color: palette(link)"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("&Listen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &ListenDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ListenDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(tr("&TNC address:"), address_);
  form->addRow(tr("&Record into:"), record_row);
  form->addRow(error_);
  form->addRow(buttons);
}

QString ListenDialog::address() const { return address_->text().trimmed(); }

QString ListenDialog::recordPath() const { return record_->text().trimmed(); }

QString ListenDialog::defaultRecordPath() {
  QString folder = QSettings().value(kRecordFolder).toString();
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("'tapir1-'yyyyMMdd-HHmmss'.kss'"));
  return QDir(folder).filePath(name);
}

void ListenDialog::browse() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Record into"), recordPath(),
                                                    tr("KISS captures (*.kss)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);  // recordings are appended to
  if (!path.isEmpty()) record_->setText(path);
}

void ListenDialog::accept() {
  const live::ParsedTncAddress parsed = live::parse_tnc_address(address());
  if (!parsed.address) {
    error_->setText(parsed.error);
    address_->setFocus();
    return;
  }
  if (recordPath().isEmpty()) {
    error_->setText(tr("Choose a file to record into."));
    record_->setFocus();
    return;
  }
  QSettings settings;
  settings.setValue(kAddress, address());
  settings.setValue(kRecordFolder, QFileInfo(recordPath()).absolutePath());
  QDialog::accept();
}

}  // namespace station_app
