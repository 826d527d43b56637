/*
 * Decodes one frame of the satellite into label updates and an optional conversion error. The
 * input is either line k of the frame lists or the frame's bytes with their stamp. The one-shot
 * overload wraps the reusing one with fresh state. The reusing overloads reset only the error here
 * and hand updates and dates to the decoder as they are.
 */
#include "app/decode/frame_decoding.h"

#include <algorithm>

#include "platform/runtime/errors.h"
#include "telemetry/decode.h"

namespace decode_cli {

FrameDecoding decode_satellite_frame(const capture::FrameLists& lists, std::int32_t k) {
  FrameDecoding decoding;
  platform::DateTimeTexts dates;
  decode_satellite_frame(lists, k, decoding, dates);
  return decoding;
}

void decode_satellite_frame(const capture::FrameLists& lists, std::int32_t k, FrameDecoding& decoding,
                            platform::DateTimeTexts& dates) {
  decoding.error.reset();
  decoding.beacon = telemetry::beacon_bytes(lists.Memo3.line(k));
  try {
    telemetry::decode_frame_into(lists.Memo4.line(k), lists.Memo3.line(k), decoding.updates, dates);
  } catch (const platform::ConvertError& error) {
    // A conversion error does not propagate: its message is kept, and the caller finds it in
    // decoding.error.
    decoding.error = error.what();
  }
}

void decode_satellite_frame(std::span<const std::uint8_t> frame, const telemetry::ReceptionStamp& stamp,
                            FrameDecoding& decoding, platform::DateTimeTexts& dates) {
  decoding.error.reset();
  // Bytes past the beacon's room are dropped, so a longer frame is cut to room.size() bytes.
  decoding.beacon.size = std::min(frame.size(), decoding.beacon.room.size());
  std::copy_n(frame.begin(), decoding.beacon.size, decoding.beacon.room.begin());
  decoding.beacon.clean = true;
  try {
    telemetry::label_updates_into(stamp, telemetry::decode_beacon(decoding.beacon.bytes()), decoding.updates, dates);
  } catch (const platform::ConvertError& error) {
    decoding.error = error.what();
  }
}

}  // namespace decode_cli
