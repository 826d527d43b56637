/*
 * Turns the layout table's plotted rows into series descriptions, and walks a capture's satellite
 * frames from `first` on into parallel sample vectors. Both functions go through plotted_fields,
 * so series s of plotted_series describes values[s] of plot_samples. Each frame adds one entry to
 * frames, reception_ms, satellite_ms and every values vector; breaks holds the sample indices
 * where a new line starts.
 */
#include "station/table/plot_feed.h"

#include <cmath>
#include <limits>

#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_values.h"

namespace station {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kSatelliteTime = telemetry::beacon_field_index("satellite_time");

std::vector<std::size_t> plotted_fields() {
  std::vector<std::size_t> fields;
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
    if (telemetry::kBeaconFields[i].plotted) fields.push_back(i);
  }
  return fields;
}

// Unknown on either side is never a jump, and the absolute difference makes a backward step break
// the line too.
bool jumps(double before, double now, double gap_ms) {
  return !std::isnan(before) && !std::isnan(now) && std::abs(now - before) > gap_ms;
}

}  // namespace

std::vector<SeriesInfo> plotted_series() {
  std::vector<SeriesInfo> series;
  for (const std::size_t i : plotted_fields()) {
    const telemetry::BeaconField& field = telemetry::kBeaconFields[i];
    SeriesInfo info;
    info.name = QString::fromUtf8(field.title.data(), static_cast<qsizetype>(field.title.size()));
    info.unit = QString::fromUtf8(field.unit.data(), static_cast<qsizetype>(field.unit.size()));
    // The exponent becomes the digits after the point: battery voltage's {1, -3} gives 3,
    // temperature's {1, -2} gives 2.
    info.decimals = -field.scale.exponent;
    series.push_back(info);
  }
  return series;
}

PlotSamples plot_samples(const CaptureIndex& capture, std::size_t first, double gap_ms) {
  const std::vector<std::size_t> fields = plotted_fields();
  // A `first` at or past the end gives a count of 0, so the loop never runs and the samples are
  // empty.
  const std::size_t count = capture.satellite_count() > first ? capture.satellite_count() - first : 0;
  PlotSamples samples;
  samples.frames.reserve(count);
  samples.reception_ms.reserve(count);
  samples.satellite_ms.reserve(count);
  samples.values.assign(fields.size(), {});
  for (auto& values : samples.values) values.reserve(count);
  double last_reception = kUnknown;
  double last_satellite = kUnknown;
  for (std::size_t k = first; k < capture.satellite_count(); ++k) {
    const auto bytes = capture.bytes(capture.satellite_frame(k));
    const auto reception = capture.reception_ms(k);
    const double reception_ms = reception ? static_cast<double>(*reception) : kUnknown;
    // The satellite time is read in seconds, so it is multiplied by 1000 to compare against the
    // same gap_ms as the reception time.
    const telemetry::FieldValue time = telemetry::read_field(telemetry::kBeaconFields[kSatelliteTime], bytes);
    // A time cut short by the frame's end is no time.
    const double satellite_ms =
        time.bytes.size() == telemetry::kBeaconFields[kSatelliteTime].bytes.size() ? static_cast<double>(time.raw) * 1000
                                                                                   : kUnknown;
    // The break is pushed before this sample, so it is the index of the first sample of the new
    // line.
    if (jumps(last_reception, reception_ms, gap_ms) || jumps(last_satellite, satellite_ms, gap_ms)) {
      samples.breaks.push_back(samples.frames.size());
    }
    // The last known time survives frames that lack one: times 0, NaN, 700000 with a gap of 600000
    // break at the third sample.
    if (!std::isnan(reception_ms)) last_reception = reception_ms;
    if (!std::isnan(satellite_ms)) last_satellite = satellite_ms;
    samples.frames.push_back(static_cast<std::int64_t>(k) + 1);
    samples.reception_ms.push_back(reception_ms);
    samples.satellite_ms.push_back(satellite_ms);
    for (std::size_t s = 0; s < fields.size(); ++s) {
      const telemetry::BeaconField& field = telemetry::kBeaconFields[fields[s]];
      // As with the time, a value cut short by the frame's end becomes NaN.
      const telemetry::FieldValue value = telemetry::read_field(field, bytes);
      samples.values[s].push_back(value.bytes.size() == field.bytes.size() ? telemetry::scaled(field, value).to_double()
                                                                           : kUnknown);
    }
  }
  return samples;
}

}  // namespace station
