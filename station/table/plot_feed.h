#pragma once
// The plotted fields of the layout table as the telemetry plot's series, and
// the satellite's frames of a capture as its samples.

#include <vector>

#include "station/frames/capture_index.h"
#include "station/plot/plot_samples.h"
#include "station/plot/series_info.h"

namespace station {

// The fields marked `plotted`, in the layout's order.
std::vector<SeriesInfo> plotted_series();

// One sample per satellite frame from `first` (from 0) on: its number from 1,
// its two times and each plotted field's value (NaN when the frame lacks it).
// A line breaks where either time jumps by more than `gap_ms` (a new pass).
PlotSamples plot_samples(const CaptureIndex& capture, std::size_t first = 0, double gap_ms = 10 * 60 * 1000);

}  // namespace station
