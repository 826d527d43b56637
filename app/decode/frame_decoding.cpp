#include "app/decode/frame_decoding.h"

#include "platform/runtime/errors.h"
#include "telemetry/decode.h"

namespace decode_cli {

void decode_satellite_frame(const capture::FrameLists& lists, std::int32_t k, FrameDecoding& decoding,
                            platform::DateTimeTexts& dates) {
  decoding.error.reset();
  try {
    telemetry::decode_frame_into(lists.Memo4.line(k), lists.Memo3.line(k), decoding.updates, dates);
  } catch (const platform::ConvertError& error) {
    decoding.error = error.what();
  }
}

}  // namespace decode_cli
