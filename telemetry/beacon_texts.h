#pragma once
// The texts of a beacon field's value, made only when asked: the text its
// label shows in the decoder window, and the exact value alone for files and
// tables. Both append to the caller's string, which can be reused frame after
// frame. Texts are bytes of the window's single-byte set (Latin-1).

#include <string>

#include "platform/runtime/date_time.h"
#include "platform/runtime/number_text.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_values.h"

namespace telemetry {

// The field's prefix, its value and its suffix, as the label shows them: a
// number right-aligned with the label's decimals, the window's date-time text,
// a code's name, the characters up to the first zero byte (a label shows no
// more), a header byte's two hex digits. Returns false, appending nothing,
// when the label keeps its text: a code that the field's names lack, or
// absent. Other absent values give the prefix and suffix alone; the window
// never gets that far (decode_frame stops with its conversion error first).
bool append_label_text(std::string& out, const BeaconField& field, const FieldValue& value);
// The same, its date-time texts made by `dates` (frame after frame).
bool append_label_text(std::string& out, const BeaconField& field, const FieldValue& value,
                       platform::DateTimeTexts& dates);

// The value alone, exact, nothing for an absent field: a number with every
// decimal its scale gives (3712 mV "3.712", -525 hundredths "-5.25", 5 mA "5"),
// a time in ISO 8601 UTC ("2021-03-16T05:09:52Z"), a code's name or else its
// two hex digits, the characters up to the first zero byte, a header byte's
// two hex digits.
void append_value_text(std::string& out, const BeaconField& field, const FieldValue& value);

// The same written from `out` on, for writers that fill a buffer of their
// own; returns the end. It writes at most kValueTextRoom characters.
inline constexpr std::size_t kValueTextRoom = 80;
char* write_value_text(char* out, const BeaconField& field, const FieldValue& value);

namespace value_text_check {
constexpr bool every_value_fits() {
  for (const BeaconField& field : kBeaconFields) {
    if (field.encoding == Encoding::characters && field.bytes.size() > kValueTextRoom) return false;
    for (const CodeName& code : field.codes) {
      if (code.name.size() > kValueTextRoom) return false;
    }
  }
  return platform::kIso8601Room <= kValueTextRoom && platform::kDecimalTextRoom <= static_cast<int>(kValueTextRoom);
}
static_assert(every_value_fits(), "a beacon value's text must fit in kValueTextRoom");
}  // namespace value_text_check

}  // namespace telemetry
