// The typed decoding of a beacon from its bytes, the exact value texts made
// from it, and the label updates of lines that are not the reader's hex text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "frame_line.h"
#include "platform/runtime/errors.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"
#include "telemetry/decode.h"
#include "tests/support/kiss_fixture.h"

namespace {

using telemetry::beacon_field_index;
using telemetry::kBeaconFields;

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::optional<std::int64_t> raw(const telemetry::BeaconValues& values, std::string_view key) {
  const auto& value = values[telemetry::field_index(key)];
  return value.present() ? std::optional(value.raw) : std::nullopt;
}

std::string value_text(const telemetry::BeaconValues& values, std::string_view key) {
  std::string text;
  const std::size_t index = telemetry::field_index(key);
  telemetry::append_value_text(text, kBeaconFields[index], values[index]);
  return text;
}

TEST(BeaconValues, ReadsEveryFieldOfAWholeBeacon) {
  fixture::Beacon beacon;
  beacon.voltage_mv = 3712;
  beacon.current_ma = 65535;
  beacon.temperature_centi = -525;
  beacon.boot_counter = 0x1234;
  beacon.rejected_commands = 0xFFFF;
  const auto frame = bytes_of(fixture::beacon_bytes(beacon));
  const auto values = telemetry::decode_beacon(frame);
  EXPECT_EQ(raw(values, "satellite_time"), 0x60503DA0);
  EXPECT_EQ(raw(values, "battery_voltage_v"), 3712);
  EXPECT_EQ(raw(values, "battery_current_ma"), 65535);
  EXPECT_EQ(raw(values, "temperature_c"), -525);
  EXPECT_EQ(raw(values, "mode"), 3);
  EXPECT_EQ(raw(values, "boot_counter"), 0x1234);
  EXPECT_EQ(raw(values, "rejected_commands"), 0xFFFF);
  EXPECT_EQ(raw(values, "dest_ssid"), 0x60);
  EXPECT_EQ(raw(values, "src_ssid"), 0xE1);
  EXPECT_EQ(raw(values, "ctl"), 0x03);
  EXPECT_EQ(raw(values, "pid"), 0xF0);
  const auto& message = values[beacon_field_index("message")].bytes;
  EXPECT_EQ(std::string(message.begin(), message.end()), std::string("HELLO") + std::string(25, '\0'));
  EXPECT_EQ(message.data(), frame.data() + 20) << "a view into the frame";

  const auto scaled = telemetry::scaled(beacon_field_index("temperature_c"), values);
  EXPECT_EQ(scaled.units, -525);
  EXPECT_EQ(scaled.exponent, -2);
  EXPECT_DOUBLE_EQ(scaled.to_double(), -5.25);
  EXPECT_DOUBLE_EQ(telemetry::scaled(beacon_field_index("battery_voltage_v"), values).to_double(), 3.712);
  EXPECT_DOUBLE_EQ((telemetry::Decimal{25, 1}.to_double()), 250.0);
}

TEST(BeaconValues, ShortFramesGiveWhatTheirBytesHold) {
  fixture::Beacon beacon;
  beacon.rejected_commands = 0x0302;
  beacon.temperature_centi = -4;  // FC FF
  const auto whole = bytes_of(fixture::beacon_bytes(beacon));
  auto first = [&](std::size_t length) { return std::span<const std::uint8_t>(whole).first(length); };

  // 64 bytes: the rejected-command count is byte 64 alone, as the window reads it.
  auto values = telemetry::decode_beacon(first(64));
  EXPECT_EQ(raw(values, "rejected_commands"), 0x02);
  EXPECT_EQ(raw(values, "boot_counter"), 7);

  // 59 bytes: the temperature is byte 59 alone (FC), positive; nothing after it.
  values = telemetry::decode_beacon(first(59));
  EXPECT_EQ(raw(values, "temperature_c"), 0xFC);
  EXPECT_EQ(value_text(values, "temperature_c"), "2.52");
  EXPECT_FALSE(raw(values, "mode"));
  EXPECT_FALSE(raw(values, "boot_counter"));
  EXPECT_FALSE(raw(values, "rejected_commands"));
  EXPECT_EQ(value_text(values, "mode"), "");

  // 50 bytes: no satellite time, but the message is whole; 30 bytes: its first ten.
  values = telemetry::decode_beacon(first(50));
  EXPECT_FALSE(raw(values, "satellite_time"));
  EXPECT_FALSE(raw(values, "battery_voltage_v"));
  EXPECT_EQ(value_text(values, "message"), "HELLO");
  EXPECT_EQ(raw(values, "pid"), 0xF0);
  EXPECT_EQ(telemetry::decode_beacon(first(30))[beacon_field_index("message")].bytes.size(), 10u);

  values = telemetry::decode_beacon({});
  for (const auto& value : values.fields) EXPECT_FALSE(value.present());

  // A field is read from as many of its bytes as the frame holds, whatever its length.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    values = telemetry::decode_beacon(first(length));
    for (std::size_t i = 0; i < telemetry::kBeaconFieldCount; ++i) {
      const auto range = kBeaconFields[i].bytes;
      const std::size_t held = length < range.first ? 0 : std::min(length - range.first + 1, range.size());
      EXPECT_EQ(values[i].bytes.size(), held) << kBeaconFields[i].key << " in " << length << " bytes";
    }
  }
}

TEST(BeaconValues, ExactValueTextsForFilesAndTables) {
  const struct {
    std::string_view key;
    std::uint32_t raw;
    const char* text;
  } cases[] = {
      {"battery_voltage_v", 3712, "3.712"},       {"battery_voltage_v", 12000, "12.000"},
      {"battery_voltage_v", 0, "0.000"},          {"battery_voltage_v", 5, "0.005"},
      {"battery_voltage_v", 65535, "65.535"},     {"battery_current_ma", 65535, "65535"},
      {"battery_current_ma", 0, "0"},             {"temperature_c", 2345, "23.45"},
      {"temperature_c", 0xFDF3, "-5.25"},         {"temperature_c", 0xFFFC, "-0.04"},
      {"temperature_c", 0, "0.00"},               {"temperature_c", 32767, "327.67"},
      {"temperature_c", 0x8000, "-327.68"},       {"temperature_c", 0xFF9C, "-1.00"},
      {"satellite_time", 0x60503DA0, "2021-03-16T05:09:52Z"},
      {"satellite_time", 0, "1970-01-01T00:00:00Z"},
      {"satellite_time", 0xFFFFFFFF, "2106-02-07T06:28:15Z"},
      {"mode", 3, "NOMINAL"},                     {"mode", 2, "LEOP"},
      {"mode", 1, "SAFE"},                        {"mode", 0, "GROUND"},
      {"mode", 4, "04"},                          {"mode", 0xDB, "DB"},
      {"boot_counter", 65535, "65535"},           {"dest_ssid", 0x0A, "0A"},
  };
  for (const auto& c : cases) {
    const auto& field = kBeaconFields[telemetry::field_index(c.key)];
    std::vector<std::uint8_t> frame(telemetry::kBeaconLength, 0);
    for (std::size_t i = 0; i < field.bytes.size(); ++i) {
      frame[field.bytes.first - 1 + i] = static_cast<std::uint8_t>(c.raw >> (8 * i));
    }
    std::string text = "|";
    telemetry::append_value_text(text, field, telemetry::read_field(field, frame));
    EXPECT_EQ(text, std::string("|") + c.text) << c.key << " " << c.raw;
  }
}

// Lines the capture reader never writes are read pair by pair, as the window
// reads them: the same texts for the same values, and errors that name the
// text they met.
class OddLines : public ::testing::Test {
 protected:
  struct Decoded {
    std::vector<telemetry::LabelUpdate> updates;
    std::optional<std::string> error;
  };
  static Decoded decode(std::string_view line) {
    Decoded decoded;
    try {
      telemetry::decode_frame("", line, [&](const telemetry::LabelUpdate& u) { decoded.updates.push_back(u); });
    } catch (const platform::ConvertError& error) {
      decoded.error = error.what();
    }
    return decoded;
  }
  static std::optional<std::string> text_of(const Decoded& decoded, telemetry::Label label) {
    for (const auto& update : decoded.updates) {
      if (update.label == label) return update.text;
    }
    return "<no update>";
  }
};

TEST_F(OddLines, LowerCaseDigitsGiveTheTextsOfUpperCaseOnes) {
  // Deterministic frames of every length around the beacon's, random bytes.
  std::uint64_t state = 12345;
  auto next = [&state] { return static_cast<std::uint8_t>((state = state * 6364136223846793005ULL + 1) >> 56); };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = 45 + static_cast<std::size_t>(round % 26);
    telemetry_test::Frame frame(length);
    for (std::size_t k = 1; k <= length; ++k) frame.set(k, next());
    const std::string upper = frame.line();
    std::string lower = upper;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

    const Decoded expected = decode(upper);
    const Decoded odd = decode(lower);
    ASSERT_EQ(odd.error, expected.error) << upper;
    ASSERT_EQ(odd.updates.size(), expected.updates.size()) << upper;
    for (std::size_t i = 0; i < expected.updates.size(); ++i) {
      const auto& want = expected.updates[i];
      const auto& got = odd.updates[i];
      ASSERT_EQ(got.label, want.label);
      ASSERT_EQ(got.make_visible, want.make_visible);
      std::optional<std::string> wanted_text = want.text;
      // Header bytes are shown as their digits stand: in lower case here.
      if (telemetry::field_of_label(want.label)->encoding == telemetry::Encoding::hex_digits) {
        std::transform(wanted_text->begin(), wanted_text->end(), wanted_text->begin(),
                       [](unsigned char c) { return std::tolower(c); });
      }
      ASSERT_EQ(got.text, wanted_text) << upper;
    }
  }
}

TEST_F(OddLines, OtherCharactersAndCutPairs) {
  using telemetry::Label;
  const std::string line = telemetry_test::Frame().line();
  auto with = [&line](std::size_t byte_no, std::string_view digits) {
    std::string changed = line;
    changed.replace(3 * byte_no - 3, 2, digits);
    return changed;
  };

  // A message byte that is no number ends the decoding there, naming its pair.
  Decoded decoded = decode(with(21, "4G"));
  EXPECT_EQ(decoded.error, "'$4G' is not a valid integer value");
  EXPECT_EQ(decoded.updates.back().label, Label::Label3);

  // Codes and header bytes convert nothing: no mode, the digits as they stand.
  decoded = decode(with(61, "0x"));
  EXPECT_EQ(decoded.error, std::nullopt);
  EXPECT_EQ(text_of(decoded, Label::Label10), std::nullopt);
  EXPECT_EQ(text_of(decode(with(61, "03")), Label::Label10), " Mode: NOMINAL ");
  EXPECT_EQ(text_of(decode(with(7, "G0")), Label::Label15), "dest_ssid: G0");

  // A line that ends with one digit of byte 60: the temperature is that
  // digit and the pair of byte 59 (29 A9 give A29, 2601 hundredths).
  const std::string cut = telemetry_test::Frame().set_le(59, 2, 0xA929).line().substr(0, 3 * 60 - 2);
  decoded = decode(cut);
  EXPECT_EQ(text_of(decoded, Label::Label9), " Temperature: 26.0 \xB0" "C");
  EXPECT_EQ(decoded.updates.back().label, Label::Label10);
  EXPECT_EQ(text_of(decoded, Label::Label10), std::nullopt);  // byte 61 missing
  EXPECT_EQ(decoded.error, "'$' is not a valid integer value");
  // Cut to one digit of byte 61: a code of one digit names no mode.
  EXPECT_EQ(text_of(decode(line.substr(0, 3 * 61 - 2)), Label::Label10), std::nullopt);
}

}  // namespace
