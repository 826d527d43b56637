#include "telemetry/decode.h"

#include <array>

#include "capture/hex_text.h"
#include "platform/runtime/caption.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/hex_convert.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_texts.h"
#include "telemetry/beacon_values.h"
#include "telemetry/reception_stamp.h"

namespace telemetry {

namespace {

using Text = std::optional<std::string>;

// The window reads a field's pairs as one hex number, or each message byte as
// one: a field with no pair to read gives the conversion error for "$".
// Header bytes and codes are taken as their digits stand and never fail.
bool window_cannot_read(const BeaconField& field, const FieldValue& value) noexcept {
  switch (field.encoding) {
    case Encoding::hex_digits:
      return false;
    case Encoding::characters:
      return value.bytes.size() < field.bytes.size();
    case Encoding::unsigned_le:
    case Encoding::signed_le:
      break;
  }
  return field.formatter != Formatter::code_names && !value.present();
}

Text label_text(const BeaconField& field, const FieldValue& value) {
  if (window_cannot_read(field, value)) throw platform::ConvertError("$");
  std::string text;
  if (!append_label_text(text, field, value)) return std::nullopt;
  return text;
}

// A line that is not the hex text the capture reader writes (lower-case or
// other characters, a pair cut to one digit) is read pair by pair as the
// window reads it, so that its conversion errors name the text they met.
Text label_text_from_odd_line(const BeaconField& field, std::string_view line) {
  const ByteRange range = field.bytes;
  std::array<std::uint8_t, kBeaconLength> frame{};  // the field's bytes as read, in place
  switch (field.encoding) {
    case Encoding::hex_digits: {
      // Shown as the two characters stand, whatever they are.
      std::string text(field.prefix);
      return text.append(capture::byte_digits(line, range.first)).append(field.suffix);
    }
    case Encoding::characters:
      for (std::size_t k = range.first; k <= range.last; ++k) {
        frame[k - 1] = static_cast<std::uint8_t>(platform::hex_digits_to_int32(capture::byte_digits(line, k)));
      }
      return label_text(field, read_field(field, std::span(frame).first(range.last)));
    case Encoding::unsigned_le:
    case Encoding::signed_le:
      break;
  }
  if (field.formatter == Formatter::code_names) {
    // Codes are compared as two upper-case digits: anything else names none.
    const capture::LineBytes code =
        capture::read_line_bytes(capture::byte_digits(line, range.first), std::span(frame).subspan(range.first - 1, 1));
    if (!code.clean || code.bytes.empty()) return std::nullopt;
    return label_text(field, read_field(field, std::span(frame).first(range.first)));
  }
  // The pairs joined, the highest-numbered first, read as one number.
  std::string digits;
  std::size_t present = 0;
  for (std::size_t k = range.last; k >= range.first; --k) {
    const std::string_view pair = capture::byte_digits(line, k);
    present += pair.empty() ? 0 : 1;
    digits.append(pair);
  }
  const auto number = static_cast<std::uint64_t>(platform::hex_digits_to_int64(digits));
  for (std::size_t i = 0; i < present; ++i) frame[range.first - 1 + i] = static_cast<std::uint8_t>(number >> (8 * i));
  return label_text(field, read_field(field, std::span(frame).first(range.first - 1 + present)));
}

// A label keeps its text up to its first zero character; the update carries
// what the label will show.
Text as_shown(Text text) {
  if (text) text->resize(platform::shown_text(*text).size());
  return text;
}

}  // namespace

void decode_frame(std::string_view time_stamp_line, std::string_view frame_line, const UpdateSink& apply) {
  if (auto date = reception_date(time_stamp_line)) {
    apply(LabelUpdate{Label::Label20, as_shown(std::move(date)), false});
  }
  const BeaconBytes frame = beacon_bytes(frame_line);
  if (frame.clean) {
    const BeaconValues values = decode_beacon(frame.bytes());
    for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
      const BeaconField& field = kBeaconFields[i];
      if (field.label) apply(LabelUpdate{*field.label, label_text(field, values[i]), field.make_visible});
    }
    return;
  }
  for (const BeaconField& field : kBeaconFields) {
    if (field.label) apply(LabelUpdate{*field.label, label_text_from_odd_line(field, frame_line), field.make_visible});
  }
}

namespace {

// The updates of a frame as they are made, over the room of the last frame's.
class UpdateList {
 public:
  explicit UpdateList(std::vector<LabelUpdate>& updates) : updates_(updates) {}
  ~UpdateList() { updates_.resize(count_); }
  UpdateList(const UpdateList&) = delete;
  UpdateList& operator=(const UpdateList&) = delete;

  // The next update's text, emptied, its room kept.
  std::string& add(Label label, bool make_visible) {
    if (count_ == updates_.size()) updates_.emplace_back();
    LabelUpdate& update = updates_[count_++];
    update.label = label;
    update.make_visible = make_visible;
    if (!update.text) update.text.emplace();
    update.text->clear();
    return *update.text;
  }
  void drop_text() { updates_[count_ - 1].text.reset(); }
  void add_all(const LabelUpdate& update) {
    std::string& text = add(update.label, update.make_visible);
    if (update.text) {
      text = *update.text;
    } else {
      drop_text();
    }
  }

 private:
  std::vector<LabelUpdate>& updates_;
  std::size_t count_ = 0;
};

// The reception date as reception_date and as_shown make it, from a line the
// capture reader wrote.
void add_reception_date(UpdateList& list, const ReceptionStamp& stamp, platform::DateTimeTexts& dates) {
  switch (stamp.form) {
    case ReceptionStamp::Form::none:
      return;
    case ReceptionStamp::Form::numeric: {
      std::string& text = list.add(Label::Label20, false);
      text.append("RX date: ");
      dates.append(text, stamp.milliseconds / 1000);  // whole seconds: the milliseconds are dropped
      text.append(" UTC");
      return;
    }
    case ReceptionStamp::Form::text: {
      std::string& text = list.add(Label::Label20, false);
      text.append(" RX date: ");
      text.append(platform::shown_text(std::string_view(stamp.text.data(), stamp.text.size())));
      return;
    }
  }
}

// The updates of a frame read from its bytes: its reception date, then each
// label of the layout, up to the field that the window cannot read.
void add_label_updates(UpdateList& list, const ReceptionStamp& stamp, const BeaconValues& values,
                       platform::DateTimeTexts& dates) {
  add_reception_date(list, stamp, dates);
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    const BeaconField& field = kBeaconFields[i];
    if (!field.label) continue;
    if (window_cannot_read(field, values[i])) throw platform::ConvertError("$");
    std::string& text = list.add(*field.label, field.make_visible);
    if (!append_label_text(text, field, values[i], dates)) list.drop_text();
  }
}

}  // namespace

void decode_frame_into(std::string_view time_stamp_line, std::string_view frame_line,
                       std::vector<LabelUpdate>& updates, platform::DateTimeTexts& dates) {
  UpdateList list(updates);
  const BeaconBytes frame = beacon_bytes(frame_line);
  bool stamp_clean = true;
  const ReceptionStamp stamp = reception_stamp_from_line(time_stamp_line, &stamp_clean);
  if (!frame.clean || !stamp_clean) {
    // Text the reader never writes: read as the window reads it.
    decode_frame(time_stamp_line, frame_line, [&list](const LabelUpdate& update) { list.add_all(update); });
    return;
  }
  add_label_updates(list, stamp, decode_beacon(frame.bytes()), dates);
}

void label_updates_into(const ReceptionStamp& stamp, const BeaconValues& values, std::vector<LabelUpdate>& updates,
                        platform::DateTimeTexts& dates) {
  UpdateList list(updates);
  add_label_updates(list, stamp, values, dates);
}

bool decodes_whole(const BeaconValues& values) noexcept {
  for (std::size_t i = 0; i < kBeaconFieldCount; ++i) {
    if (kBeaconFields[i].label && window_cannot_read(kBeaconFields[i], values[i])) return false;
  }
  return true;
}

}  // namespace telemetry
