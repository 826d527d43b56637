// Any text as the time-stamp line and the frame line of a decode, beyond the
// well-formed hex text a load produces: the decoding and the text helpers
// may only fail with a conversion error, and a line in lower-case digits
// decodes as the same line in upper-case ones. The input is also taken as a
// frame's bytes for the typed decoding. Input: time-stamp line, a newline,
// frame line.

#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/hex_text.h"
#include "capture/unescape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/hex_convert.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"
#include "telemetry/decode.h"
#include "ui/load_texts.h"

namespace {

template <typename Work>
void may_fail_to_convert(Work work) {
  try {
    work();
  } catch (const platform::ConvertError&) {
  }
}

[[noreturn]] void broken(const char* invariant) {
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

struct Decoded {
  std::vector<telemetry::LabelUpdate> updates;
  std::optional<std::string> error;
};

Decoded decode(std::string_view frame) {
  Decoded decoded;
  try {
    telemetry::decode_frame("", frame, [&](const telemetry::LabelUpdate& update) { decoded.updates.push_back(update); });
  } catch (const platform::ConvertError& error) {
    decoded.error = error.what();
  }
  return decoded;
}

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The reader's hex text and the same text in lower case, which the decoding
// reads pair by pair: the same updates, the header bytes in the case given.
void check_lower_case_reads_the_same(std::string_view frame) {
  if (!telemetry::beacon_bytes(frame).clean) return;
  const Decoded upper = decode(frame);
  const Decoded lower = decode(lower_case(frame));
  if (upper.error != lower.error || upper.updates.size() != lower.updates.size()) broken("lower-case line decodes apart");
  for (std::size_t i = 0; i < upper.updates.size(); ++i) {
    const auto& u = upper.updates[i];
    const auto& l = lower.updates[i];
    const bool header = telemetry::field_of_label(u.label)->encoding == telemetry::Encoding::hex_digits;
    const auto expected = header && u.text ? std::optional(lower_case(*u.text)) : u.text;
    if (u.label != l.label || u.make_visible != l.make_visible || expected != l.text) {
      broken("lower-case line gives another label text");
    }
  }
}

// Every field's texts of the input taken as a frame's bytes.
void make_every_text(const std::uint8_t* data, std::size_t size) {
  const telemetry::BeaconValues values = telemetry::decode_beacon({data, size});
  std::string text;
  for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
    telemetry::append_value_text(text, telemetry::kBeaconFields[i], values[i]);
    (void)telemetry::append_label_text(text, telemetry::kBeaconFields[i], values[i]);
    if (values[i].bytes.size() > telemetry::kBeaconFields[i].bytes.size()) broken("a field holds more than its bytes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view time_stamp = input.substr(0, newline);
  const std::string_view frame = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  std::size_t updates = 0;
  may_fail_to_convert([&] {
    telemetry::decode_frame(time_stamp, frame, [&](const telemetry::LabelUpdate&) { ++updates; });
  });
  check_lower_case_reads_the_same(frame);
  make_every_text(data, size);
  may_fail_to_convert([&] { (void)telemetry::reception_date(time_stamp); });
  may_fail_to_convert([&] { (void)ui::source_destination_caption(frame); });
  may_fail_to_convert([&] { (void)capture::texto(frame, static_cast<std::int32_t>(frame.size() / 3 + 1)); });
  may_fail_to_convert([&] { (void)capture::indicativo(frame, 6); });
  may_fail_to_convert([&] { (void)platform::hex_to_int32(time_stamp); });
  may_fail_to_convert([&] { (void)platform::hex_to_int64(time_stamp); });

  if (capture::unescape_line(frame).size() > frame.size()) broken("unescaping made a line longer");
  return 0;
}
