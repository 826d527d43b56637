#pragma once
// The beacon limits as the station remembers them (QSettings, group
// "limits/<field key>"): a field never edited keeps its default limits.

#include <QSettings>

#include "telemetry/beacon_limits.h"

namespace station_app {

telemetry::BeaconLimits load_limits(const QSettings& settings);
void save_limits(QSettings& settings, const telemetry::BeaconLimits& limits);

}  // namespace station_app
