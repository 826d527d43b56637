#pragma once
// A recording read back as the decoder window and tapir1-decode read it, and
// the hex-text lines the reader makes of frames and time stamps.

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/capture_reader.h"
#include "capture/hex_text.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/errors.h"

namespace recording {

inline std::string hex_line(std::string_view bytes) {
  std::string line;
  for (const char c : bytes) line += capture::hexa(static_cast<std::uint8_t>(c)) + " ";
  return line;
}

// The eight bytes of a reception time stamp: milliseconds, big-endian.
inline std::string stamp_bytes(std::int64_t unix_ms) {
  std::string stamp;
  for (int shift = 56; shift >= 0; shift -= 8) stamp += static_cast<char>((unix_ms >> shift) & 0xFF);
  return stamp;
}

struct Loaded {
  capture::FrameLists lists;
  bool whole = true;  // false: cut inside a frame
};

inline Loaded load(const std::string& path) {
  Loaded out;
  platform::CaptureFile file(path);
  try {
    capture::carrega(file, out.lists);
    capture::restaura(out.lists);
  } catch (const platform::IoError&) {
    out.whole = false;
  }
  return out;
}

}  // namespace recording
