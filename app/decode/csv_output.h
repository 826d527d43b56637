#pragma once
// CSV (RFC 4180) for spreadsheets: a header row, then one row per frame of the
// satellite (telemetry/beacon_csv.h). Read straight from the capture's bytes
// when nothing else needs the frame lists, from the loaded lists otherwise.

#include <string>

#include "app/decode/output_format.h"
#include "telemetry/beacon_csv.h"

namespace decode_cli {

class CsvOutput final : public OutputFormat {
 public:
  explicit CsvOutput(OutputBuffer& out) : out_(out) {}
  void begin() override;
  void capture(const LoadedCapture& loaded) override;
  void listening(const std::string& name) override;
  void frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) override;
  bool streams() const override { return true; }
  std::optional<std::string> stream(const std::string& path) override;

 private:
  OutputBuffer& out_;
  telemetry::BeaconCsvWriter csv_;
  std::string capture_column_;  // the path, as given
};

}  // namespace decode_cli
