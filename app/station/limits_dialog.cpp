/*
 * Lets the user edit the beacon limits in a table, with one row per field that takes limits and
 * four columns from red low to red high. fill puts a BeaconLimits into the cells: the given limits
 * at start, the defaults on Restore Defaults. accept reads every cell. Only when all of them read
 * does it store the result in limits_ and close; otherwise it shows an error and stays open.
 */
#include "app/station/limits_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

namespace station_app {

namespace {

using Bound = std::optional<double> telemetry::FieldLimits::*;
// The table's columns, low to high.
constexpr std::array<Bound, 4> kColumns = {&telemetry::FieldLimits::red_low, &telemetry::FieldLimits::amber_low,
                                           &telemetry::FieldLimits::amber_high, &telemetry::FieldLimits::red_high};

// The row title is the field's title, with its unit in parentheses when it has one: title T and
// unit V give "T (V)".
QString field_name(const telemetry::BeaconField& field) {
  QString name = QString::fromUtf8(field.title.data(), static_cast<qsizetype>(field.title.size()));
  if (!field.unit.empty()) {
    name += QStringLiteral(" (") + QString::fromUtf8(field.unit.data(), static_cast<qsizetype>(field.unit.size())) +
            QLatin1Char(')');
  }
  return name;
}

}  // namespace

LimitsDialog::LimitsDialog(const telemetry::BeaconLimits& limits, QWidget* parent) : QDialog(parent), limits_(limits) {
  setWindowTitle(tr("Limits"));
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
    // fields_ maps table rows to indices into kBeaconFields: row r edits field fields_[r].
    if (telemetry::takes_limits(telemetry::kBeaconFields[i])) fields_.push_back(i);
  }
  table_ = new QTableWidget(static_cast<int>(fields_.size()), static_cast<int>(kColumns.size()));
  // These labels must follow kColumns' low-to-high order, since each column reads and writes the
  // member kColumns gives it.
  table_->setHorizontalHeaderLabels({tr("Red below"), tr("Amber below"), tr("Amber above"), tr("Red above")});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  QStringList names;
  for (const std::size_t field : fields_) names << field_name(telemetry::kBeaconFields[field]);
  table_->setVerticalHeaderLabels(names);
  fill(limits);
  error_ = new QLabel;
  error_->setStyleSheet(QStringLiteral("color: palette(link)"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
  connect(buttons, &QDialogButtonBox::accepted, this, &LimitsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &LimitsDialog::reject);
  connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
          [this] { fill(telemetry::default_limits()); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Values past an amber limit are coloured amber in the table, past a red one red. "
                                  "Leave a cell empty for no limit.")));
  layout->addWidget(table_, 1);
  layout->addWidget(error_);
  layout->addWidget(buttons);
  resize(640, 300);
}

void LimitsDialog::fill(const telemetry::BeaconLimits& limits) {
  for (int row = 0; row < table_->rowCount(); ++row) {
    const telemetry::FieldLimits& field = limits[fields_[static_cast<std::size_t>(row)]];
    for (int column = 0; column < table_->columnCount(); ++column) {
      const std::optional<double>& value = field.*kColumns[static_cast<std::size_t>(column)];
      // Cells use the user's locale, so 1.5 shows as "1,5" where the decimal sign is a comma;
      // accept reads them back with the same locale.
      table_->setItem(row, column, new QTableWidgetItem(value ? QLocale().toString(*value, 'g', 12) : QString()));
    }
  }
}

void LimitsDialog::accept() {
  // Starting from a copy of limits_ keeps the values of fields that have no row.
  telemetry::BeaconLimits edited = limits_;
  for (int row = 0; row < table_->rowCount(); ++row) {
    telemetry::FieldLimits& field = edited[fields_[static_cast<std::size_t>(row)]];
    for (int column = 0; column < table_->columnCount(); ++column) {
      const QTableWidgetItem* item = table_->item(row, column);
      // A cell with no item counts as empty, and an empty cell clears that limit.
      const QString text = item ? item->text().trimmed() : QString();
      std::optional<double>& value = field.*kColumns[static_cast<std::size_t>(column)];
      if (text.isEmpty()) {
        value.reset();
        continue;
      }
      bool number = false;
      const double read = QLocale().toDouble(text, &number);
      // The first cell that is not a number ends accept: the error quotes its text, the cell is
      // selected, limits_ stays as it was and the dialog stays open.
      if (!number) {
        error_->setText(tr("\"%1\" is not a number.").arg(text));
        table_->setCurrentCell(row, column);
        return;
      }
      value = read;
    }
  }
  // limits_ is replaced only after every cell has been read.
  limits_ = edited;
  QDialog::accept();
}

}  // namespace station_app
