#include "app/decode/text_output.h"

#include "capture/hex_text.h"
#include "platform/runtime/caption.h"
#include "platform/toolkit/file_names.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_values.h"

namespace decode_cli {

namespace {

// Labels begin or end with blanks that place them in the window; a listing
// reads better without them.
void write_line(std::ostream& out, const char* indent, const QString& text) {
  out << indent;
  write_utf8(out, text.trimmed());
  out << '\n';
}

}  // namespace

void TextOutput::capture(const LoadedCapture& loaded) {
  if (!first_capture_) out_ << '\n';
  first_capture_ = false;
  const auto& lists = loaded.lists;
  write_line(out_, "", platform::file_name_text(loaded.path));
  out_ << "  frames read: " << lists.Memo1.size() << ", satellite frames: " << lists.frame_count
       << ", time-stamp frames: " << lists.Memo4.size() << '\n';
  if (loaded.label5) write_line(out_, "  ", caption_text(*loaded.label5));
  if (loaded.outcome == LoadOutcome::satellite_frames && loaded.label4) {
    write_line(out_, "  ", caption_text(*loaded.label4));
  }
  if (loaded.error) write_line(out_, "  error: ", QString::fromStdString(platform::exception_box_text(*loaded.error)));
}

void TextOutput::frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) {
  out_ << "\n  frame " << loaded.frames_before + k << " of " << loaded.frames_before + loaded.lists.frame_count << '\n';
  for (const auto& update : decoding.updates) {
    if (update.text) {
      write_line(out_, "    ", label_text(*update.text));
    } else if (const telemetry::BeaconField* field = telemetry::field_of_label(update.label)) {
      // The window keeps the label's previous text for a code it does not
      // know; say which code that was.
      const telemetry::BeaconBytes bytes = telemetry::beacon_bytes(loaded.lists.Memo3.line(k));
      const telemetry::FieldValue code = telemetry::read_field(*field, bytes.bytes());
      const QString digits = code.present() ? QString::fromStdString(capture::hexa(code.bytes[0])) : "(none)";
      write_line(out_, "    ", label_text(field->prefix).trimmed() + " unknown code " + digits);
    }
  }
  if (decoding.error) write_line(out_, "    error: ", QString::fromStdString(platform::exception_box_text(*decoding.error)));
}

}  // namespace decode_cli
