/*
 * Turns a field value read from a frame into text in two ways. append_label_text builds what the
 * label shows, with prefix and suffix, and makes date-times through a DateTimeTexts.
 * write_value_text writes the bare value into the caller's buffer; append_value_text wraps it with
 * a stack buffer of kValueTextRoom characters. Both branch first on the field's encoding and then,
 * for integer encodings, on its formatter. Plain numbers go through scaled, so their decimals come
 * from exact parts and not from a double.
 */
#include "telemetry/beacon_texts.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/date_time.h"
#include "platform/runtime/number_text.h"

namespace telemetry {

namespace {

const CodeName* find_code(const BeaconField& field, std::int64_t raw) {
  // This is a linear search; with duplicate codes the first one listed wins.
  const auto known = std::find_if(field.codes.begin(), field.codes.end(),
                                  [raw](const CodeName& code) { return code.code == raw; });
  return known != field.codes.end() ? &*known : nullptr;
}

void append_hex_digits(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The high nibble comes first: 0x3A gives "3A".
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0xF]);
}

// The characters up to the first zero byte; whether there was none.
bool append_characters(std::string& out, const FieldValue& value) {
  const std::string_view bytes(reinterpret_cast<const char*>(value.bytes.data()), value.bytes.size());
  // When there is no zero, zero is npos, so substr keeps every byte and the function returns true.
  const std::size_t zero = bytes.find('\0');
  out.append(bytes.substr(0, zero));
  return zero == std::string_view::npos;
}

}  // namespace

bool append_label_text(std::string& out, const BeaconField& field, const FieldValue& value) {
  // This overload makes a fresh DateTimeTexts on each call; callers that work frame after frame
  // pass their own.
  platform::DateTimeTexts dates;
  return append_label_text(out, field, value, dates);
}

bool append_label_text(std::string& out, const BeaconField& field, const FieldValue& value,
                       platform::DateTimeTexts& dates) {
  if (field.formatter == Formatter::code_names) {
    const CodeName* code = value.present() ? find_code(field, value.raw) : nullptr;
    // The check comes before any append, so an absent value or an unknown code leaves out
    // untouched.
    if (!code) return false;
    out.append(field.prefix).append(code->name).append(field.suffix);
    return true;
  }
  out.append(field.prefix);
  if (value.present()) {
    switch (field.encoding) {
      case Encoding::characters:
        // A label's text ends at its first zero character, suffix and all.
        if (!append_characters(out, value)) return true;
        break;
      case Encoding::hex_digits:
        // present() guarantees at least one byte, so bytes[0] exists.
        append_hex_digits(out, value.bytes[0]);
        break;
      case Encoding::unsigned_le:
      case Encoding::signed_le:
        if (field.formatter == Formatter::date_time) {
          dates.append(out, value.raw);
        } else {
          const Decimal number = scaled(field, value);
          platform::append_decimal_text(out, number.units, number.exponent, field.decimals, field.width);
        }
        break;
    }
  }
  out.append(field.suffix);
  return true;
}

void append_value_text(std::string& out, const BeaconField& field, const FieldValue& value) {
  // The buffer is left uninitialized; only the span that write_value_text reports as written gets
  // appended.
  char text[kValueTextRoom];
  out.append(text, write_value_text(text, field, value));
}

char* write_value_text(char* out, const BeaconField& field, const FieldValue& value) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const auto put_hex_digits = [out](std::uint8_t byte) {
    out[0] = kHexDigits[byte >> 4];
    out[1] = kHexDigits[byte & 0xF];
    return out + 2;
  };
  // An absent value writes nothing, and out is returned as the end.
  if (!value.present()) return out;
  switch (field.encoding) {
    case Encoding::characters: {
      const std::size_t count = static_cast<std::size_t>(
          std::find(value.bytes.begin(), value.bytes.end(), std::uint8_t{0}) - value.bytes.begin());
      std::memcpy(out, value.bytes.data(), count);  // up to the first zero byte
      return out + count;
    }
    case Encoding::hex_digits:
      return put_hex_digits(value.bytes[0]);
    case Encoding::unsigned_le:
    case Encoding::signed_le:
      break;
  }
  switch (field.formatter) {
    case Formatter::date_time:
      return platform::write_iso8601_utc(out, value.raw);
    case Formatter::code_names:
      if (const CodeName* code = find_code(field, value.raw)) {
        std::memcpy(out, code->name.data(), code->name.size());
        return out + code->name.size();
      }
      // An unknown code falls back to the two hex digits of the raw value's low byte.
      return put_hex_digits(static_cast<std::uint8_t>(value.raw));
    case Formatter::none: {
      const Decimal number = scaled(field, value);
      // The exponent's negation gives the decimals. Example: units 3712 with exponent -3 gives
      // three decimals, "3.712". A zero or positive exponent gives none.
      return platform::write_decimal_text(out, number.units, number.exponent, std::max(0, -number.exponent));
    }
  }
  return out;
}

}  // namespace telemetry
