#pragma once
// The satellite's beacon, field by field: the one place that knows where each
// field stands in the frame, how its bytes are read, what it means and how
// its label shows it. Every consumer is a loop over kBeaconFields: the typed
// decoding (beacon_values.h), the label updates of the decoder window
// (decode.h), and the batch decoder's columns.
//
// Adding a field is adding one row, e.g. a solar-panel current in bytes 66
// and 67, for the batch decoder's columns and the station's table and plots:
//
//   {.key = "solar_current_ma", .title = "Solar current", .bytes = {66, 67},
//    .unit = "mA", .plotted = true},
//
// (kBeaconLength then grows to 67). A row without a label leaves the decoder
// window as it is; a label of its own would also need its place in ui/.
// Limits (red, amber, green) will come as a companion table of rows keyed by
// `key`, checked against this one with beacon_field_index().

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "telemetry/label_update.h"

namespace telemetry {

// The bytes of a beacon that hold its telemetry, from the first byte of the
// AX.25 header; what a longer frame holds after them is not read.
inline constexpr std::size_t kBeaconLength = 65;

// Bytes first..last of the unescaped frame, counted from 1.
struct ByteRange {
  std::size_t first = 0;
  std::size_t last = 0;
  constexpr std::size_t size() const noexcept { return last - first + 1; }
};

// How a field's bytes become its value.
enum class Encoding : std::uint8_t {
  unsigned_le,  // little-endian unsigned integer
  signed_le,    // little-endian two's complement integer
  characters,   // one character per byte, in the window's single-byte set (Latin-1)
  hex_digits,   // one header byte, shown as its two hex digits
};

// An exact scale: the value is the raw count x factor x 10^exponent, so
// millivolts shown in volts are {1, -3} and hundredths of a degree {1, -2}.
struct Scale {
  std::int32_t factor = 1;
  std::int32_t exponent = 0;
};

// The odd fields' own way to a text; plain numbers need none.
enum class Formatter : std::uint8_t {
  none,
  date_time,   // seconds since 1970-01-01 UTC: the window's date-time text, ISO 8601 in files
  code_names,  // a code named by `codes`; the label keeps its text for a code they lack
};

struct CodeName {
  std::uint8_t code;
  std::string_view name;
};

struct BeaconField {
  std::string_view key;    // snake_case, also the CSV and JSON name
  std::string_view title;  // for column headings and plot axes
  ByteRange bytes;
  Encoding encoding = Encoding::unsigned_le;
  Scale scale = {};
  std::string_view unit = {};  // UTF-8, of the scaled value
  Formatter formatter = Formatter::none;
  std::span<const CodeName> codes = {};
  // The label of the decoder window (none: the window does not show it), its
  // text: prefix, the value (numbers right-aligned in `width` characters with
  // `decimals` digits, rounded halves away from zero), suffix; bytes of the
  // window's single-byte set (Latin-1).
  std::optional<Label> label = {};
  std::string_view prefix = {};
  std::string_view suffix = {};
  int width = 0;
  int decimals = 0;
  bool make_visible = true;  // false: the Open command made it visible, the decoding leaves it
  bool plotted = false;      // drawn over time by the station's plots
};

inline constexpr CodeName kModeNames[] = {
    {0x03, "NOMINAL"},
    {0x02, "LEOP"},
    {0x01, "SAFE"},
    {0x00, "GROUND"},
};

// The fields in the order the window sets their labels; CSV columns follow it.
inline constexpr BeaconField kBeaconFields[] = {
    {.key = "satellite_time", .title = "Satellite time", .bytes = {51, 54}, .unit = "UTC",
     .formatter = Formatter::date_time, .label = Label::Label3, .prefix = " TimeStamp : "},
    {.key = "message", .title = "Message", .bytes = {21, 50}, .encoding = Encoding::characters,
     .label = Label::Label6, .prefix = " Message: "},
    {.key = "battery_voltage_v", .title = "Battery voltage", .bytes = {55, 56}, .scale = {1, -3}, .unit = "V",
     .label = Label::Label7, .prefix = " Battery voltage: ", .suffix = " V", .width = 6, .decimals = 3,
     .make_visible = false, .plotted = true},
    {.key = "battery_current_ma", .title = "Battery current", .bytes = {57, 58}, .unit = "mA",
     .label = Label::Label8, .prefix = " Battery current: ", .suffix = " mA", .width = 4, .decimals = 1,
     .plotted = true},
    {.key = "temperature_c", .title = "Temperature", .bytes = {59, 60}, .encoding = Encoding::signed_le,
     .scale = {1, -2}, .unit = "\xC2\xB0" "C", .label = Label::Label9, .prefix = " Temperature: ",
     .suffix = " \xB0" "C", .width = 4, .decimals = 1, .plotted = true},
    {.key = "mode", .title = "Mode", .bytes = {61, 61}, .formatter = Formatter::code_names, .codes = kModeNames,
     .label = Label::Label10, .prefix = " Mode: ", .suffix = " "},
    {.key = "boot_counter", .title = "Boot counter", .bytes = {62, 63}, .label = Label::Label11,
     .prefix = " Boot counter: "},
    {.key = "rejected_commands", .title = "Rejected commands", .bytes = {64, 65}, .label = Label::Label12,
     .prefix = " Rejected commands: "},
    {.key = "dest_ssid", .title = "Destination SSID", .bytes = {7, 7}, .encoding = Encoding::hex_digits,
     .label = Label::Label15, .prefix = "dest_ssid: "},
    {.key = "src_ssid", .title = "Source SSID", .bytes = {14, 14}, .encoding = Encoding::hex_digits,
     .label = Label::Label16, .prefix = "src_ssid: "},
    {.key = "ctl", .title = "Control", .bytes = {15, 15}, .encoding = Encoding::hex_digits,
     .label = Label::Label17, .prefix = "ctl: "},
    {.key = "pid", .title = "Protocol identifier", .bytes = {16, 16}, .encoding = Encoding::hex_digits,
     .label = Label::Label18, .prefix = "pid: "},
};

inline constexpr std::size_t kBeaconFieldCount = std::size(kBeaconFields);

// The row of `key`, or kBeaconFieldCount when the table has none.
constexpr std::size_t field_index(std::string_view key) noexcept {
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    if (kBeaconFields[i].key == key) return i;
  }
  return kBeaconFieldCount;
}

// The field that sets `label`; none for Label20, the reception date's.
constexpr const BeaconField* field_of_label(Label label) noexcept {
  for (const BeaconField& field : kBeaconFields) {
    if (field.label == label) return &field;
  }
  return nullptr;
}

// The row of a key written in the code: one that the table lacks does not compile.
consteval std::size_t beacon_field_index(std::string_view key) {
  const std::size_t index = field_index(key);
  if (index == kBeaconFieldCount) throw "no beacon field of that key";
  return index;
}

// The table's rules, checked when compiling.
namespace layout_check {

constexpr bool is_snake_case(std::string_view key) {
  if (key.empty() || key.front() == '_' || key.back() == '_') return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return !(key.front() >= '0' && key.front() <= '9');
}

constexpr bool keys_are_snake_case_and_unique() {
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    if (!is_snake_case(kBeaconFields[i].key)) return false;
    for (std::size_t j = i + 1; j < kBeaconFieldCount; ++j) {
      if (kBeaconFields[i].key == kBeaconFields[j].key) return false;
    }
  }
  return true;
}

constexpr bool bytes_lie_in_the_beacon_without_overlap() {
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    const ByteRange a = kBeaconFields[i].bytes;
    if (a.first < 1 || a.first > a.last || a.last > kBeaconLength) return false;
    for (std::size_t j = i + 1; j < kBeaconFieldCount; ++j) {
      const ByteRange b = kBeaconFields[j].bytes;
      if (a.first <= b.last && b.first <= a.last) return false;
    }
  }
  return true;
}

constexpr bool each_label_set_once() {
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    const std::optional<Label> label = kBeaconFields[i].label;
    if (label == Label::Label20) return false;  // the reception date's
    for (std::size_t j = i + 1; j < kBeaconFieldCount; ++j) {
      if (label && label == kBeaconFields[j].label) return false;
    }
  }
  return true;
}

constexpr bool has_no_zero(std::string_view text) { return text.find('\0') == std::string_view::npos; }

constexpr bool encodings_fit_their_fields() {
  for (const BeaconField& field : kBeaconFields) {
    const bool integer = field.encoding == Encoding::unsigned_le || field.encoding == Encoding::signed_le;
    // Integers up to 32 bits, so that every value and its scaled count fit in 64 bits.
    if (integer && field.bytes.size() > 4) return false;
    if (field.encoding == Encoding::hex_digits && field.bytes.size() != 1) return false;
    if (!integer && (field.scale.factor != 1 || field.scale.exponent != 0 || field.formatter != Formatter::none))
      return false;
    if (field.scale.factor < 1 || field.scale.exponent < -9 || field.scale.exponent > 9) return false;
    if (field.formatter == Formatter::code_names && (field.codes.empty() || field.bytes.size() != 1)) return false;
    if (field.formatter != Formatter::code_names && !field.codes.empty()) return false;
    if (field.formatter == Formatter::date_time && field.encoding != Encoding::unsigned_le) return false;
    if (field.width < 0 || field.decimals < 0 || field.decimals > 9) return false;
    if (!has_no_zero(field.prefix) || !has_no_zero(field.suffix)) return false;
  }
  return true;
}

static_assert(keys_are_snake_case_and_unique(), "beacon field keys: snake_case, each once");
static_assert(bytes_lie_in_the_beacon_without_overlap(), "beacon fields: bytes 1 to kBeaconLength, no overlaps");
static_assert(each_label_set_once(), "beacon fields: one label each, Label20 is the reception date's");
static_assert(encodings_fit_their_fields(), "beacon fields: encoding, scale and formatter must agree");

}  // namespace layout_check

}  // namespace telemetry
