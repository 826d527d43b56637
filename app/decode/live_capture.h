#pragma once
// A frame received live, as a capture of its own: the lists that the reader
// would make of the frame's record in a recording (its time stamp and the
// frame, escaped), so that the output formats print it exactly as they print
// that frame of the recording.

#include <cstdint>
#include <span>
#include <string>

#include "app/decode/loaded_capture.h"

namespace decode_cli {

// `name` is what the frame's capture is called (the recording, or the TNC's
// address). A frame that is not the satellite's is listed with the
// satellite's frames only when `any_frame` is set, so that it can be printed
// all the same; otherwise the capture holds no frame of the satellite.
LoadedCapture live_frame_capture(const std::string& name, std::int64_t received_ms,
                                 std::span<const std::uint8_t> ax25, bool any_frame);

}  // namespace decode_cli
