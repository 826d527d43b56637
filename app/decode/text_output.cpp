/*
 * Writes the text format into the shared OutputBuffer: capture adds a summary block for each
 * capture, and frame adds a block for each satellite frame. Each call appends to out_.text() and
 * then calls out_.appended(). A blank line goes before every capture but the first.
 */
#include "app/decode/text_output.h"

#include <charconv>

#include "app/decode/label_bytes.h"
#include "capture/hex_text.h"
#include "platform/runtime/caption.h"
#include "platform/toolkit/file_names.h"
#include "telemetry/beacon_layout.h"
#include "telemetry/beacon_values.h"

namespace decode_cli {

namespace {

// Labels begin or end with blanks that place them in the window; a listing
// reads better without them.
void write_line(std::string& out, const char* indent, const QString& text) {
  out += indent;
  append_utf8(out, text.trimmed());
  out += '\n';
}

void append_number(std::string& out, std::int64_t number) {
  // 24 chars hold any int64 in decimal (at most 20 with the sign), so to_chars cannot fail, and
  // its ptr marks the end of the digits.
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

void TextOutput::capture(const LoadedCapture& loaded) {
  std::string& out = out_.text();
  if (!first_capture_) out += '\n';
  first_capture_ = false;
  write_line(out, "", platform::file_name_text(loaded.path));
  out += "  frames read: ";
  append_number(out, static_cast<std::int64_t>(loaded.frames_read));
  out += ", satellite frames: ";
  append_number(out, loaded.frame_count);
  out += ", time-stamp frames: ";
  append_number(out, static_cast<std::int64_t>(loaded.time_stamp_frames));
  out += '\n';
  if (loaded.label5) write_line(out, "  ", caption_text(*loaded.label5));
  // Label 4 is listed only when the capture's outcome is satellite_frames; label 5 is listed for
  // any outcome.
  if (loaded.outcome == LoadOutcome::satellite_frames && loaded.label4) {
    write_line(out, "  ", caption_text(*loaded.label4));
  }
  if (loaded.error) write_line(out, "  error: ", QString::fromStdString(platform::exception_box_text(*loaded.error)));
  out_.appended();
}

void TextOutput::frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) {
  std::string& out = out_.text();
  out += "\n  frame ";
  // Numbers run on across captures: with frames_before 10, frame_count 5 and k 3, the line reads
  // "frame 13 of 15".
  append_number(out, loaded.frames_before + k);
  out += " of ";
  append_number(out, loaded.frames_before + loaded.frame_count);
  out += '\n';
  for (const auto& update : decoding.updates) {
    // An update with text prints it. One without text whose label maps to a beacon field reports
    // its raw code. Any other update is skipped.
    if (update.text) {
      out.append(4, ' ');
      append_trimmed_utf8(out, *update.text);
      out.push_back('\n');
    } else if (const telemetry::BeaconField* field = telemetry::field_of_label(update.label)) {
      // The window keeps the label's previous text for a code it does not
      // know; say which code that was.
      const telemetry::FieldValue code = telemetry::read_field(*field, decoding.beacon.bytes());
      // A field value that is not present prints "(none)" in place of the hex of its first byte.
      const QString digits = code.present() ? QString::fromStdString(capture::hexa(code.bytes[0])) : "(none)";
      write_line(out, "    ", label_text(field->prefix).trimmed() + " unknown code " + digits);
    }
  }
  if (decoding.error) write_line(out, "    error: ", QString::fromStdString(platform::exception_box_text(*decoding.error)));
  out_.appended();
}

}  // namespace decode_cli
