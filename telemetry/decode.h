#pragma once
// The decoding of one frame of the satellite into the label updates of the
// main window, delivered one by one, in order, as each value becomes known.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/date_time.h"

#include "telemetry/beacon_values.h"
#include "telemetry/label_update.h"
#include "telemetry/reception_stamp.h"

namespace telemetry {

using UpdateSink = std::function<void(const LabelUpdate&)>;

// The reception date from a time-stamp line, in its numeric form
// ("RX date: 3/16/21 5:09:52 am UTC", always UTC) or its text form
// (" RX date: " and the first 27 bytes of the frame as they stand); none when
// the line has neither form. The text is not cut at a zero byte.
std::optional<std::string> reception_date(std::string_view time_stamp_line);

// Delivers, in this order and each as soon as it is known: Label20 (only when
// the time-stamp line has a date; its visibility untouched), then one update
// per field of the beacon layout (beacon_layout.h), in its order: Label3,
// Label6, Label7 (visibility untouched), Label8, Label9, Label10 (no text for
// an unknown mode, still made visible), Label11, Label12, Label15, Label16,
// Label17 and Label18, every text cut at its first zero byte.
// A field none of whose bytes is in the frame line throws
// platform::ConvertError for "$" after the updates before it were delivered;
// a field with only its low bytes in the line is read from those. A line
// that is not the reader's hex text is read pair by pair, as the window reads
// it: a pair that is not hex throws for the field's digits as they stand.
void decode_frame(std::string_view time_stamp_line, std::string_view frame_line,
                  const UpdateSink& apply);

// decode_frame's updates into `updates`, for a batch of frames: the texts of
// the updates it already holds are written over, so that frame after frame
// nothing is allocated; `dates` makes the date-time texts. On the conversion
// error, thrown as decode_frame throws it, `updates` holds the updates made
// before it.
void decode_frame_into(std::string_view time_stamp_line, std::string_view frame_line,
                       std::vector<LabelUpdate>& updates, platform::DateTimeTexts& dates);

// The same from a frame's bytes, decoded, and its time-stamp frame's stamp,
// for readers that make no hex text.
void label_updates_into(const ReceptionStamp& stamp, const BeaconValues& values, std::vector<LabelUpdate>& updates,
                        platform::DateTimeTexts& dates);

// Whether decode_frame runs to its end on a frame of these values (read from
// its bytes): false when it would stop with the conversion error for "$".
bool decodes_whole(const BeaconValues& values) noexcept;

}  // namespace telemetry
