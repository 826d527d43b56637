#include "app/decode/loaded_capture.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <new>

#include "capture/capture_reader.h"
#include "capture/hex_text.h"
#include "capture/kiss_frame_reader.h"
#include "capture/unescape.h"
#include "platform/runtime/caption.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "telemetry/beacon_layout.h"
#include "ui/load_texts.h"

namespace decode_cli {

namespace {

std::string shown(std::string_view caption) { return std::string(platform::shown_text(caption)); }

// Opens the capture into `file` as the Open command does; false, with the
// outcome set, when it cannot be opened or is empty.
bool open_capture(LoadedCapture& loaded, const std::string& full_path, std::optional<platform::CaptureFile>& file) {
  try {
    std::error_code ignored;
    // Opening a directory succeeds on POSIX; the window's system refuses it.
    if (std::filesystem::is_directory(loaded.path, ignored)) throw platform::IoError(platform::io_code::access_denied);
    file.emplace(loaded.path);
  } catch (const platform::IoError& error) {
    loaded.outcome = LoadOutcome::open_failed;
    loaded.error = error.what();
    return false;
  }
  if (file->size() == 0) {
    file->close();
    loaded.outcome = LoadOutcome::empty;
    loaded.label5 = shown(ui::empty_file_caption(full_path));
    return false;
  }
  return true;
}

// The captions follow the Open command's paths out:
// - open failed: it sets neither caption;
// - empty file: Label5 = the full path and "   is not a valid file !", Label4 none;
// - read failed: Label4 = the frame count set after the last complete frame
//   (none when no frame was complete), Label5 none; the completed frames are
//   unescaped all the same so that they can be shown;
// - read whole without the satellite's frames: Label5 = the "not from" caption,
//   Label4 = "0" from the progress after each frame (a non-empty file read
//   whole holds at least one frame);
// - satellite's frames: Label5 = the source and destination line, Label4 = the
//   frame count caption; if the first frame is too short for the call sign the
//   conversion error ends the command with Label4 still at the progress count.
// `first_unescaped_line`: the hex text of the first frame of the satellite,
// unescaped, at least as far as the caption reads it.
void finish(LoadedCapture& loaded, const std::optional<std::string>& read_error, std::string_view first_unescaped_line) {
  if (read_error) {
    loaded.outcome = LoadOutcome::read_failed;
    loaded.error = read_error;
    if (loaded.frames_read > 0) loaded.label4 = std::to_string(loaded.frame_count);
    return;
  }
  loaded.label4 = std::to_string(loaded.frame_count);
  if (loaded.frame_count == 0) {
    loaded.outcome = LoadOutcome::not_from_satellite;
    loaded.label5 = shown(ui::kNotFromSatelliteCaption);
    return;
  }
  try {
    loaded.label5 = shown(ui::source_destination_caption(first_unescaped_line));
  } catch (const platform::ConvertError& error) {
    loaded.outcome = LoadOutcome::caption_failed;
    loaded.error = error.what();
    return;
  }
  loaded.label4 = shown(ui::frame_count_caption(loaded.frame_count));
  loaded.outcome = LoadOutcome::satellite_frames;
}

LoadedCapture load_lists(const std::string& path, const std::string& full_path) {
  LoadedCapture loaded;
  loaded.path = path;
  loaded.as_lists = true;
  auto& lists = loaded.lists;
  std::optional<platform::CaptureFile> file;
  if (!open_capture(loaded, full_path, file)) return loaded;

  std::optional<std::string> read_error;
  try {
    capture::carrega(*file, lists);
  } catch (const platform::IoError& error) {
    read_error = error.what();
  }
  capture::restaura(lists);
  loaded.frames_read = lists.Memo1.size();
  loaded.frame_count = lists.frame_count;
  loaded.time_stamp_frames = lists.Memo4.size();
  finish(loaded, read_error, lists.Memo3.line(1));
  return loaded;
}

LoadedCapture load_beacons(const std::string& path, const std::string& full_path) {
  LoadedCapture loaded;
  loaded.path = path;
  std::optional<platform::CaptureFile> file;
  if (!open_capture(loaded, full_path, file)) return loaded;
  struct Closer {
    platform::CaptureFile& file;
    ~Closer() { file.close(); }
  } closer{*file};

  std::optional<std::string> read_error;
  std::string first_line;  // the caption reads the first six bytes
  try {
    capture::KissFrameReader reader(*file);
    capture::KissFrame frame;
    while (reader.next(frame)) {
      ++loaded.frames_read;
      if (frame.is_time_stamp()) {
        loaded.beacons.add_stamp(telemetry::reception_stamp(frame.bytes));  // from the bytes as stored
        ++loaded.time_stamp_frames;
      }
      if (!capture::is_satellite_frame(frame.bytes)) continue;
      std::span<const std::uint8_t> unescaped = frame.bytes;
      if (frame.has_fesc) unescaped = frame.bytes.first(capture::unescape_bytes(frame.bytes, frame.bytes.data()));
      if (loaded.frame_count == 0) {
        for (std::size_t i = 0; i < std::min<std::size_t>(unescaped.size(), 6); ++i) {
          first_line += capture::hexa(unescaped[i]);
          first_line += ' ';
        }
      }
      loaded.beacons.add_frame(unescaped);
      ++loaded.frame_count;
    }
  } catch (const platform::IoError& error) {
    read_error = error.what();
  }
  finish(loaded, read_error, first_line);
  return loaded;
}

// Memory running out is this capture's error: what was loaded of it is given
// back at once, and the captures after it are loaded as ever.
LoadedCapture unless_out_of_memory(LoadedCapture (*load)(const std::string&, const std::string&),
                                   const std::string& path, const std::string& full_path) {
  try {
    return load(path, full_path);
  } catch (const std::bad_alloc&) {
    LoadedCapture failed;
    failed.path = path;
    failed.outcome = LoadOutcome::out_of_memory;
    failed.error = platform::OutOfMemoryError(platform::escaped_file_name(path)).what();
    return failed;
  }
}

}  // namespace

LoadedCapture load_capture(const std::string& path, const std::string& full_path) {
  return unless_out_of_memory(load_lists, path, full_path);
}

LoadedCapture read_beacons(const std::string& path, const std::string& full_path) {
  return unless_out_of_memory(load_beacons, path, full_path);
}

void CapturedBeacons::add_frame(std::span<const std::uint8_t> unescaped) {
  const std::size_t size = std::min(unescaped.size(), telemetry::kBeaconLength);
  frames_.push_back(static_cast<std::uint8_t>(size));
  frames_.insert(frames_.end(), unescaped.begin(), unescaped.begin() + static_cast<std::ptrdiff_t>(size));
}

void CapturedBeacons::add_stamp(const telemetry::ReceptionStamp& stamp) {
  switch (stamp.form) {
    case telemetry::ReceptionStamp::Form::none:
      stamps_.push_back(kNoStamp);
      return;
    case telemetry::ReceptionStamp::Form::numeric:
      stamps_.push_back(stamp.milliseconds);
      return;
    case telemetry::ReceptionStamp::Form::text:
      stamps_.push_back(kTextStamp);
      texts_.push_back(stamp.text);
      return;
  }
}

std::span<const std::uint8_t> CapturedBeacons::Reader::next(telemetry::ReceptionStamp& stamp) {
  stamp = {};
  if (stamp_at_ < beacons_.stamps_.size()) {
    const std::int64_t code = beacons_.stamps_[stamp_at_++];
    if (code >= 0) {
      stamp.form = telemetry::ReceptionStamp::Form::numeric;
      stamp.milliseconds = code;
    } else if (code == kTextStamp) {
      stamp.form = telemetry::ReceptionStamp::Form::text;
      stamp.text = beacons_.texts_[text_at_++];
    }
  }
  if (frame_at_ >= beacons_.frames_.size()) return {};
  const std::size_t size = beacons_.frames_[frame_at_];
  const std::span<const std::uint8_t> frame(beacons_.frames_.data() + frame_at_ + 1, size);
  frame_at_ += 1 + size;
  return frame;
}

}  // namespace decode_cli
