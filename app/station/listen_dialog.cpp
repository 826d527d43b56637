/*
 * Asks for a TNC address, a capture file to record into and, optionally, forwarding of frames to a
 * telemetry server, with every field prefilled from QSettings. accept() checks the fields in
 * order: the address through parse_tnc_address, then a non-empty record path, then (only when
 * forwarding is ticked) an http or https URL, a NORAD ID and a call sign. Each refusal puts its
 * message in error_, focuses the field at fault and keeps the dialog open. Only an accepted dialog
 * writes its values back, so a cancelled one leaves the remembered values as they were. Callers
 * read address(), recordPath() and sids() after exec() returns Accepted.
 */
#include "app/station/listen_dialog.h"

#include <QDateTime>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSpinBox>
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
// The constructor reads these keys and accept() writes the same ones, so renaming a key loses the
// value remembered under the old name.
const QString kAddress = QStringLiteral("listen/address");
// Holds only the folder of the last accepted recording, not the file; defaultRecordPath() adds a
// fresh dated name each time.
const QString kRecordFolder = QStringLiteral("listen/recordFolder");
const QString kForward = QStringLiteral("forwarding/enabled");
const QString kSidsUrl = QStringLiteral("forwarding/url");
const QString kNoradId = QStringLiteral("forwarding/noradId");
const QString kCallsign = QStringLiteral("forwarding/callsign");
const QString kLatitude = QStringLiteral("forwarding/latitude");
const QString kLongitude = QStringLiteral("forwarding/longitude");

// A station coordinate in degrees, from -limit to +limit.
QDoubleSpinBox* degrees_box(double limit, const QString& tool_tip, double value) {
  // The range is set before the value, so a stored coordinate is kept within ±limit rather than
  // clamped to the spin box's default range, which has no negative values.
  auto* box = new QDoubleSpinBox;
  box->setRange(-limit, limit);
  box->setDecimals(4);
  box->setSuffix(QStringLiteral(" \u00B0"));
  box->setToolTip(tool_tip);
  box->setValue(value);
  return box;
}

}  // namespace

ListenDialog::ListenDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Listen to a TNC"));
  QSettings settings;
  // With nothing stored, the default is KISS over TCP on the local machine.
  address_ = new QLineEdit(settings.value(kAddress, QStringLiteral("kiss://localhost:8001")).toString());
  address_->setToolTip(tr("kiss://host:port for KISS over TCP (Dire Wolf: 8001), agw://host:port for AGWPE (8000)"));
  // A new dated name every time the dialog opens, so a new session records into a new file unless
  // the user picks an existing one.
  record_ = new QLineEdit(defaultRecordPath());
  auto* browse = new QPushButton(tr("&Browse..."));
  connect(browse, &QPushButton::clicked, this, &ListenDialog::browse);
  auto* record_row = new QHBoxLayout;
  record_row->addWidget(record_, 1);
  record_row->addWidget(browse);
  forward_ = new QGroupBox(tr("&Forward the satellite's frames to SatNOGS"));
  forward_->setCheckable(true);
  forward_->setChecked(settings.value(kForward, false).toBool());
  sids_url_ = new QLineEdit(settings.value(kSidsUrl, QStringLiteral("https://db.satnogs.org/api/telemetry/")).toString());
  norad_id_ = new QSpinBox;
  // 0 displays as "(not set)" through the special value text; accept() refuses it when forwarding
  // is on.
  norad_id_->setRange(0, 999999999);
  norad_id_->setSpecialValueText(tr("(not set)"));
  norad_id_->setValue(settings.value(kNoradId, 0).toInt());
  callsign_ = new QLineEdit(settings.value(kCallsign).toString());
  latitude_ = degrees_box(90, tr("Degrees, north positive"), settings.value(kLatitude, 0.0).toDouble());
  longitude_ = degrees_box(180, tr("Degrees, east positive"), settings.value(kLongitude, 0.0).toDouble());
  auto* forward_form = new QFormLayout(forward_);
  forward_form->addRow(tr("Server &URL:"), sids_url_);
  forward_form->addRow(tr("&NORAD ID:"), norad_id_);
  forward_form->addRow(tr("&Call sign:"), callsign_);
  forward_form->addRow(tr("L&atitude:"), latitude_);
  forward_form->addRow(tr("L&ongitude:"), longitude_);

  error_ = new QLabel;
  error_->setStyleSheet(QStringLiteral("color: palette(link)"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("&Listen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &ListenDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ListenDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(tr("&TNC address:"), address_);
  form->addRow(tr("&Record into:"), record_row);
  form->addRow(forward_);
  form->addRow(error_);
  form->addRow(buttons);
}

QString ListenDialog::address() const { return address_->text().trimmed(); }

QString ListenDialog::recordPath() const { return record_->text().trimmed(); }

// Gives nothing when forwarding is unticked, otherwise the fields as they stand, trimmed. It
// validates nothing itself, so its result has passed the URL, ID and call sign checks only after
// accept() succeeded.
std::optional<live::SidsSettings> ListenDialog::sids() const {
  if (!forward_->isChecked()) return std::nullopt;
  live::SidsSettings sids;
  sids.url = QUrl(sids_url_->text().trimmed());
  // The spin box range starts at 0 and stays below 2^32, so the cast to uint32 keeps the value
  // unchanged.
  sids.station.norad_id = static_cast<std::uint32_t>(norad_id_->value());
  sids.station.callsign = callsign_->text().trimmed().toStdString();
  sids.station.latitude = latitude_->value();
  sids.station.longitude = longitude_->value();
  // The version sent with each frame is the program name followed by QApplication's version
  // string.
  sids.station.version = (QStringLiteral("tapir1-station ") + QApplication::applicationVersion()).toStdString();
  return sids;
}

QString ListenDialog::defaultRecordPath() {
  QString folder = QSettings().value(kRecordFolder).toString();
  // Fallbacks in order: the remembered folder, then the Documents folder, then the home folder for
  // a platform that reports no Documents location.
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  // The quoted parts are literal text, so the name is the fixed prefix, eight date digits, a dash,
  // six time digits and .kss. UTC keeps the names sorting by time whatever the local zone.
  const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("'tapir1-'yyyyMMdd-HHmmss'.kss'"));
  return QDir(folder).filePath(name);
}

void ListenDialog::browse() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Record into"), recordPath(),
                                                    tr("KISS captures (*.kss)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);  // recordings are appended to
  // A cancelled file dialog returns an empty path, which leaves the current choice in place.
  if (!path.isEmpty()) record_->setText(path);
}

void ListenDialog::accept() {
  // The checks stop at the first problem, so only one message shows at a time, in the order the
  // fields appear.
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
  if (forward_->isChecked()) {
    const QUrl url(sids_url_->text().trimmed());
    // QUrl counts many strings as valid, such as a bare host name with no scheme, so the scheme
    // test is what refuses them.
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))) {
      error_->setText(tr("The server URL must be http:// or https://."));
      sids_url_->setFocus();
      return;
    }
    if (norad_id_->value() == 0 || callsign_->text().trimmed().isEmpty()) {
      error_->setText(tr("Forwarding needs the satellite's NORAD ID and your call sign."));
      (norad_id_->value() == 0 ? static_cast<QWidget*>(norad_id_) : callsign_)->setFocus();
      return;
    }
  }
  // Reached only when every check passed. The forwarding fields are saved even when forwarding is
  // off, so they come back when it is ticked again.
  QSettings settings;
  settings.setValue(kForward, forward_->isChecked());
  settings.setValue(kSidsUrl, sids_url_->text().trimmed());
  settings.setValue(kNoradId, norad_id_->value());
  settings.setValue(kCallsign, callsign_->text().trimmed());
  settings.setValue(kLatitude, latitude_->value());
  settings.setValue(kLongitude, longitude_->value());
  settings.setValue(kAddress, address());
  // Only the folder is kept; absolutePath() resolves a relative entry against the working
  // directory.
  settings.setValue(kRecordFolder, QFileInfo(recordPath()).absolutePath());
  // The base accept() comes after the settings are written, so exec() returns Accepted only once
  // they are saved.
  QDialog::accept();
}

}  // namespace station_app
