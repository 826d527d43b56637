#include "app/decode/csv_stream.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "capture/capture_reader.h"
#include "capture/hex_text.h"
#include "capture/kiss_frame_reader.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/errors.h"
#include "telemetry/decode.h"
#include "ui/load_texts.h"

namespace decode_cli {

namespace {

// A first-in first-out queue over one vector: taking from the front moves an
// index, and the vector is emptied (keeping its room) whenever it runs dry.
template <typename T>
class Queue {
 public:
  bool empty() const noexcept { return head_ == items_.size(); }
  void push(T item) {
    if (head_ > 0 && head_ >= items_.size() / 2 && items_.size() == items_.capacity()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));  // rather than grow
      head_ = 0;
    }
    items_.push_back(std::move(item));
  }
  T pop() noexcept {
    T item = std::move(items_[head_++]);
    if (empty()) {
      items_.clear();
      head_ = 0;
    }
    return item;
  }

 private:
  std::vector<T> items_;
  std::size_t head_ = 0;
};

// The satellite's frames waiting for their time-stamp frame: the bytes the
// beacon layout reads, each after its count.
class WaitingFrames {
 public:
  bool empty() const noexcept { return head_ == bytes_.size(); }
  void push(std::span<const std::uint8_t> frame) {
    const std::size_t size = std::min(frame.size(), telemetry::kBeaconLength);
    if (head_ > 0 && head_ >= bytes_.size() / 2 && bytes_.size() + 1 + size > bytes_.capacity()) {
      // Frames that never all get their stamps: drop the ones taken rather than grow.
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    bytes_.push_back(static_cast<std::uint8_t>(size));
    bytes_.insert(bytes_.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(size));
  }
  // The oldest frame's bytes, valid until the next push.
  std::span<const std::uint8_t> pop() noexcept {
    const std::size_t size = bytes_[head_];
    const std::span<const std::uint8_t> frame(bytes_.data() + head_ + 1, size);
    head_ += 1 + size;
    if (empty()) {
      bytes_.clear();  // nothing but `frame` is read before the next push
      head_ = 0;
    }
    return frame;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t head_ = 0;
};

// Stamps waiting for their frame, eight bytes each: the numeric form as its
// milliseconds (48 bits, never negative), the rare text form as an index
// into a store of its own, no stamp as -1.
class WaitingStamps {
 public:
  bool empty() const noexcept { return codes_.empty(); }
  void push(const telemetry::ReceptionStamp& stamp) {
    switch (stamp.form) {
      case telemetry::ReceptionStamp::Form::numeric:
        codes_.push(stamp.milliseconds);
        return;
      case telemetry::ReceptionStamp::Form::none:
        codes_.push(kNone);
        return;
      case telemetry::ReceptionStamp::Form::text:
        codes_.push(kFirstText - static_cast<std::int64_t>(texts_pushed_++));
        texts_.push(stamp.text);
        return;
    }
  }
  telemetry::ReceptionStamp pop() noexcept {
    telemetry::ReceptionStamp stamp;
    const std::int64_t code = codes_.pop();
    if (code >= 0) {
      stamp.form = telemetry::ReceptionStamp::Form::numeric;
      stamp.milliseconds = code;
    } else if (code <= kFirstText) {
      stamp.form = telemetry::ReceptionStamp::Form::text;
      stamp.text = texts_.pop();
    }
    return stamp;
  }

 private:
  static constexpr std::int64_t kNone = -1;
  static constexpr std::int64_t kFirstText = -2;
  Queue<std::int64_t> codes_;
  Queue<std::array<char, telemetry::ReceptionStamp::kTextLength>> texts_;
  std::uint64_t texts_pushed_ = 0;
};

// The Open command's caption of the first frame of the satellite reads the
// destination call sign from its first six bytes: a shorter frame stops the
// command with a conversion error.
std::optional<std::string> caption_error(std::span<const std::uint8_t> first_frame) {
  std::string line;
  for (std::size_t i = 0; i < std::min<std::size_t>(first_frame.size(), 6); ++i) {
    line += capture::hexa(first_frame[i]);
    line += ' ';
  }
  try {
    (void)ui::source_destination_caption(line);
  } catch (const platform::ConvertError& error) {
    return error.what();
  }
  return std::nullopt;
}

class RowWriter {
 public:
  RowWriter(std::string_view source, telemetry::BeaconCsvWriter& csv, OutputBuffer& out)
      : source_(source), csv_(csv), out_(out) {}

  void write(std::span<const std::uint8_t> frame, const telemetry::ReceptionStamp& stamp) {
    const telemetry::BeaconValues values = telemetry::decode_beacon(frame);
    csv_.append_row(out_.text(), source_, ++frame_no_, values, stamp,
                    telemetry::decodes_whole(values) ? std::string_view{} : std::string_view(short_frame_error_));
    out_.appended();
  }

 private:
  std::string_view source_;
  telemetry::BeaconCsvWriter& csv_;
  OutputBuffer& out_;
  std::int64_t frame_no_ = 0;
  const std::string short_frame_error_ = platform::ConvertError("$").what();
};

}  // namespace

std::optional<std::string> stream_csv_rows(const std::string& path, std::string_view source,
                                           telemetry::BeaconCsvWriter& csv, OutputBuffer& out) {
  std::optional<platform::CaptureFile> file;
  try {
    std::error_code ignored;
    // Opening a directory succeeds on POSIX; the window's system refuses it.
    if (std::filesystem::is_directory(path, ignored)) throw platform::IoError(platform::io_code::access_denied);
    file.emplace(path);
  } catch (const platform::IoError& error) {
    return error.what();
  }
  struct Closer {
    platform::CaptureFile& file;
    ~Closer() { file.close(); }
  } closer{*file};
  if (file->size() == 0) return std::nullopt;

  RowWriter rows(source, csv, out);
  WaitingFrames frames;
  WaitingStamps stamps;
  std::optional<std::string> error;
  bool first = true;
  try {
    capture::KissFrameReader reader(*file);
    capture::KissFrame frame;
    while (reader.next(frame)) {
      // A frame may be both: its stamp is read from its bytes as stored.
      if (frame.is_time_stamp()) {
        const telemetry::ReceptionStamp stamp = telemetry::reception_stamp(frame.bytes);
        if (frames.empty()) {
          stamps.push(stamp);
        } else {
          rows.write(frames.pop(), stamp);
        }
      }
      if (!capture::is_satellite_frame(frame.bytes)) continue;
      std::span<const std::uint8_t> unescaped = frame.bytes;
      if (frame.has_fesc) unescaped = frame.bytes.first(capture::unescape_bytes(frame.bytes, frame.bytes.data()));
      if (first) {
        error = caption_error(unescaped);
        first = false;
      }
      if (stamps.empty()) {
        frames.push(unescaped);
      } else {
        rows.write(unescaped, stamps.pop());
      }
    }
  } catch (const platform::IoError& read_error) {
    error = read_error.what();  // a cut capture is never asked for its caption
  }
  while (!frames.empty()) rows.write(frames.pop(), {});
  return error;
}

}  // namespace decode_cli
