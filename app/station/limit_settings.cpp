/*
 * Maps BeaconLimits to QSettings keys such as "limits/<key>/redLow", with an "edited" flag per
 * field. save_limits writes every field that takes limits. load_limits starts from the defaults
 * and replaces only the fields whose flag is stored. An unset limit is stored as empty text.
 */
#include "app/station/limit_settings.h"

#include <QString>
#include <array>
#include <optional>

namespace station_app {

namespace {

// The four limits of a field and their names under its group.
using Bound = std::optional<double> telemetry::FieldLimits::*;
// Pairs a FieldLimits member with its settings key, so load and save walk the same four bounds in
// the same order.
struct BoundName {
  Bound bound;
  const char* name;
};
constexpr std::array<BoundName, 4> kBounds = {{{&telemetry::FieldLimits::red_low, "redLow"},
                                               {&telemetry::FieldLimits::amber_low, "amberLow"},
                                               {&telemetry::FieldLimits::amber_high, "amberHigh"},
                                               {&telemetry::FieldLimits::red_high, "redHigh"}}};

QString group_of(const telemetry::BeaconField& field) {
  return QStringLiteral("limits/") + QString::fromLatin1(field.key.data(), static_cast<qsizetype>(field.key.size()));
}

}  // namespace

telemetry::BeaconLimits load_limits(const QSettings& settings) {
  telemetry::BeaconLimits limits = telemetry::default_limits();
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
    const telemetry::BeaconField& field = telemetry::kBeaconFields[i];
    const QString group = group_of(field);
    // A field without the edited key keeps its default limits. One with the key takes all four
    // bounds from settings, so an empty bound means no limit, not the default.
    if (!telemetry::takes_limits(field) || !settings.contains(group + QStringLiteral("/edited"))) continue;
    telemetry::FieldLimits stored;
    for (const BoundName& bound : kBounds) {
      // An empty or unreadable text: no such limit.
      bool number = false;
      const double value = settings.value(group + QLatin1Char('/') + QLatin1String(bound.name)).toString().toDouble(&number);
      // stored starts with all four bounds unset, so a bound whose text is not a number stays
      // without a limit.
      if (number) stored.*bound.bound = value;
    }
    limits[i] = stored;
  }
  return limits;
}

void save_limits(QSettings& settings, const telemetry::BeaconLimits& limits) {
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
    const telemetry::BeaconField& field = telemetry::kBeaconFields[i];
    if (!telemetry::takes_limits(field)) continue;
    const QString group = group_of(field);
    settings.setValue(group + QStringLiteral("/edited"), true);
    for (const BoundName& bound : kBounds) {
      const std::optional<double>& value = limits[i].*bound.bound;
      settings.setValue(group + QLatin1Char('/') + QLatin1String(bound.name),
                        value ? QString::number(*value, 'g', 12) : QString());
    }
  }
}

}  // namespace station_app
