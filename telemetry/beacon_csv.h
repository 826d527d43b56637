#pragma once
// Beacons as CSV rows (RFC 4180, UTF-8, CR LF): a header row, then one row per
// frame of the satellite with the frame's source and number, its reception
// time, one column per field of the beacon layout with its exact value, and
// the error that stopped the window's decoding of it. The batch decoder
// writes its csv format with it; anything that exports the same columns
// (a station's table) calls it on one frame's decoded values and stamp.
//
//   telemetry::BeaconCsvWriter csv;
//   csv.append_header(text);
//   csv.append_row(text, "pass.kss", 1, telemetry::decode_beacon(frame), stamp, "");

#include <cstdint>
#include <string>
#include <string_view>

#include "telemetry/beacon_values.h"
#include "telemetry/reception_stamp.h"

namespace telemetry {

// The field as RFC 4180 writes it: in double quotes, its quotes doubled, when
// it holds a comma, a double quote, CR or LF.
void append_csv_field(std::string& row, std::string_view field);

class BeaconCsvWriter {
 public:
  // "capture,frame,rx_time,<the layout's keys>,error" and CR LF.
  void append_header(std::string& out) const;

  // One row, appended to `out`. `source`: the first column as it stands (UTF-8,
  // quoted here when it must be); `error`: empty when the decoding ran whole.
  // Allocates nothing once `out` has grown to a row's size and while the
  // source stays the same.
  void append_row(std::string& out, std::string_view source, std::int64_t frame, const BeaconValues& values,
                  const ReceptionStamp& stamp, std::string_view error);

 private:
  std::string source_;  // the last row's source, and its field
  std::string source_field_;
};

}  // namespace telemetry
