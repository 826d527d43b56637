#pragma once
// One capture loaded as the Open command loads it, with what that command
// would have shown: the captions of Label5 and Label4 and the error, if any.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/frame_lists.h"
#include "telemetry/reception_stamp.h"

namespace decode_cli {

enum class LoadOutcome {
  open_failed,         // the file could not be opened or its size taken
  empty,               // a file of 0 bytes
  read_failed,         // cut inside a frame, or a read failed
  not_from_satellite,  // read whole, none of the satellite's frames
  caption_failed,      // the first frame is too short for the destination call sign
  satellite_frames,    // read whole, at least one frame of the satellite
  out_of_memory,       // memory ran out while it was loaded: nothing of it is kept
};

// Each frame of the satellite by its beacon bytes (unescaped, at most the
// bytes the layout reads) and each time-stamp frame by its stamp, in capture
// order: what the outputs read of a capture, in far less memory than its
// frame lists.
class CapturedBeacons {
 public:
  void add_frame(std::span<const std::uint8_t> unescaped);
  void add_stamp(const telemetry::ReceptionStamp& stamp);

  // Reads them back in order: frame k with stamp k, none past the last stamp.
  class Reader {
   public:
    explicit Reader(const CapturedBeacons& beacons) : beacons_(beacons) {}
    // The next frame's bytes (valid while the beacons live) and its stamp.
    std::span<const std::uint8_t> next(telemetry::ReceptionStamp& stamp);

   private:
    const CapturedBeacons& beacons_;
    std::size_t frame_at_ = 0;
    std::size_t stamp_at_ = 0;
    std::size_t text_at_ = 0;
  };

 private:
  std::vector<std::uint8_t> frames_;  // each frame: its size, then its bytes
  // Numeric stamps as their milliseconds (never negative), text stamps as
  // kTextStamp with their characters in texts_, others as kNoStamp.
  static constexpr std::int64_t kNoStamp = -1;
  static constexpr std::int64_t kTextStamp = -2;
  std::vector<std::int64_t> stamps_;
  std::vector<std::array<char, telemetry::ReceptionStamp::kTextLength>> texts_;
};

struct LoadedCapture {
  std::string path;  // as given
  // The counts of the capture's frames, all, the satellite's, the time stamps.
  std::size_t frames_read = 0;
  std::int32_t frame_count = 0;
  std::size_t time_stamp_frames = 0;
  // Its frames: as frame lists (load_capture), or as beacons (read_beacons).
  bool as_lists = false;
  capture::FrameLists lists;
  CapturedBeacons beacons;
  LoadOutcome outcome = LoadOutcome::open_failed;
  std::optional<std::string> error;   // the exception's message, as raised
  std::optional<std::string> label5;  // caption bytes, cut at a zero character
  std::optional<std::string> label4;
  // Frames of the satellite printed before this capture's in the same run:
  // live reception prints each frame as a capture of its own, numbered
  // across the session.
  std::int32_t frames_before = 0;

  // Every frame of the file was read and the Open command ran to its end.
  bool succeeded() const noexcept { return !error.has_value(); }
};

// `full_path` is what the window's file dialog would have returned for `path`.
LoadedCapture load_capture(const std::string& path, const std::string& full_path);

// The same outcome, counts, captions and error, with the frames kept as
// beacons and stamps rather than as frame lists: read once, as bytes.
LoadedCapture read_beacons(const std::string& path, const std::string& full_path);

}  // namespace decode_cli
