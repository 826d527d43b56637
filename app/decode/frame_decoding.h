#pragma once
// The label updates that the decoding of one frame of the satellite makes on
// its own, and the conversion error that stopped it, if any.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/frame_lists.h"
#include "platform/runtime/date_time.h"
#include "telemetry/beacon_values.h"
#include "telemetry/label_update.h"
#include "telemetry/reception_stamp.h"

namespace decode_cli {

struct FrameDecoding {
  std::vector<telemetry::LabelUpdate> updates;  // in the order they were made
  std::optional<std::string> error;             // the conversion error's message
  telemetry::BeaconBytes beacon{};              // the frame's bytes that the layout reads
};

// Frame k (from 1) with its time-stamp line k, as the window decodes it.
FrameDecoding decode_satellite_frame(const capture::FrameLists& lists, std::int32_t k);

// The same into `decoding`, reusing its room frame after frame; `dates` makes
// the date-time texts.
void decode_satellite_frame(const capture::FrameLists& lists, std::int32_t k, FrameDecoding& decoding,
                            platform::DateTimeTexts& dates);

// The same from the frame's bytes (unescaped) and its stamp.
void decode_satellite_frame(std::span<const std::uint8_t> frame, const telemetry::ReceptionStamp& stamp,
                            FrameDecoding& decoding, platform::DateTimeTexts& dates);

}  // namespace decode_cli
