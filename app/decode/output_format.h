#pragma once
// The three ways the batch decoder prints captures: text for people, CSV for
// spreadsheets, JSON lines for scripts. Each prints as it goes into the one
// buffered writer of the whole output (output_buffer.h).

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/decode/frame_decoding.h"
#include "app/decode/loaded_capture.h"
#include "app/decode/output_buffer.h"

namespace decode_cli {

enum class Format { text, csv, jsonl };

// "text", "csv" or "jsonl"; anything else gives none.
std::optional<Format> format_from_name(const QString& name);

class OutputFormat {
 public:
  virtual ~OutputFormat() = default;
  // Once, before the first capture.
  virtual void begin() {}
  // Once per capture, before its frames.
  virtual void capture(const LoadedCapture& loaded) = 0;
  // Once, before the frames of a live reception, in place of capture(): each
  // frame then comes as a capture of its own (live_capture.h), called `name`.
  virtual void listening(const std::string& name) { static_cast<void>(name); }
  // Frame k of the capture's satellite frames, k from 1 to frame_count.
  virtual void frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) = 0;

  // A format that needs no frame lists prints a capture straight from its
  // file when nothing else needs the lists either: instead of capture() and
  // frame(). Returns the error as load_capture gives it.
  virtual bool streams() const { return false; }
  virtual std::optional<std::string> stream(const std::string& /*path*/) { return std::nullopt; }
};

std::unique_ptr<OutputFormat> make_output(Format format, OutputBuffer& out);

// Every frame of the satellite of a loaded capture to `output`, decoded.
void print_frames(const LoadedCapture& loaded, OutputFormat& output);

// A label's text as the label shows it: up to its first zero character, each
// byte the character of the same code (Latin-1).
QString label_text(std::string_view bytes);

// A caption of the Open command; the empty-file caption holds the path, whose
// bytes that are no UTF-8 read \xHH (platform::file_name_text).
QString caption_text(std::string_view bytes);

void append_utf8(std::string& out, const QString& text);

}  // namespace decode_cli
