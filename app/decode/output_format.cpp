/*
 * Picks a printer by format name, builds it over the shared output buffer, and feeds it every
 * satellite frame of a loaded capture, decoded. Frames come from the capture's frame lists by
 * index 1 to frame_count, or in order from its beacons and their stamps. One FrameDecoding and one
 * DateTimeTexts serve every frame. The remaining helpers turn caption and label bytes into QString
 * and append QString text as UTF-8.
 */
#include "app/decode/output_format.h"

#include "app/decode/csv_output.h"
#include "app/decode/jsonl_output.h"
#include "app/decode/text_output.h"
#include "platform/runtime/caption.h"
#include "platform/toolkit/file_names.h"

namespace decode_cli {

std::optional<Format> format_from_name(const QString& name) {
  static const struct {
    const char* name;
    Format format;
  } kFormats[] = {{"text", Format::text}, {"csv", Format::csv}, {"jsonl", Format::jsonl}};
  for (const auto& entry : kFormats) {
    if (name == QLatin1String(entry.name)) return entry.format;
  }
  return std::nullopt;
}

// Only csv and jsonl get their own printer; text leaves the switch and takes the fallback below.
std::unique_ptr<OutputFormat> make_output(Format format, OutputBuffer& out) {
  switch (format) {
    case Format::csv:
      return std::make_unique<CsvOutput>(out);
    case Format::jsonl:
      return std::make_unique<JsonlOutput>(out);
    case Format::text:
      break;
  }
  return std::make_unique<TextOutput>(out);
}

void print_frames(const LoadedCapture& loaded, OutputFormat& output) {
  FrameDecoding decoding;  // one for every frame: its texts' room is reused
  platform::DateTimeTexts dates;
  if (loaded.as_lists) {
    for (std::int32_t k = 1; k <= loaded.lists.frame_count; ++k) {
      decode_satellite_frame(loaded.lists, k, decoding, dates);
      output.frame(loaded, k, decoding);
    }
    return;
  }
  // Frame k is paired with stamp k; once the stamps run out, next() leaves the stamp empty.
  CapturedBeacons::Reader beacons(loaded.beacons);
  telemetry::ReceptionStamp stamp;
  for (std::int32_t k = 1; k <= loaded.frame_count; ++k) {
    const std::span<const std::uint8_t> frame = beacons.next(stamp);
    decode_satellite_frame(frame, stamp, decoding, dates);
    output.frame(loaded, k, decoding);
  }
}

// Each byte up to the first zero becomes the character of the same code, so byte 0xE9 shows as é
// and is not read as UTF-8.
QString label_text(std::string_view bytes) {
  const std::string_view shown = platform::shown_text(bytes);
  return QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()));
}

QString caption_text(std::string_view bytes) {
  return platform::file_name_text(bytes);
}

void append_utf8(std::string& out, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace decode_cli
