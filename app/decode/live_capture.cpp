#include "app/decode/live_capture.h"

#include "capture/capture_reader.h"
#include "capture/hex_run.h"
#include "capture/unescape.h"
#include "link/protocol/kiss_recorder.h"

namespace decode_cli {

namespace {

// Where the parts of a record lie (kiss_record): FEND 09, eight stamp bytes,
// FEND, then FEND 00, the escaped frame, FEND.
constexpr std::size_t kStampAt = 2;
constexpr std::size_t kStampSize = 8;
constexpr std::size_t kFrameAt = kStampAt + kStampSize + 3;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The reader's hex-text line of `bytes`, kept in the lists' store.
std::string_view hex_line(std::span<const std::uint8_t> bytes, capture::TextStore& text) {
  if (bytes.empty()) return {};
  char* const start = text.allocate(3 * bytes.size() + 1);  // the writer may write one past
  char* const end = capture::put_hex(start, bytes.data(), bytes.size());
  text.shrink_last(end);
  return {start, static_cast<std::size_t>(end - start)};
}

}  // namespace

LoadedCapture live_frame_capture(const std::string& name, std::int64_t received_ms,
                                 std::span<const std::uint8_t> ax25, bool any_frame) {
  LoadedCapture loaded;
  loaded.path = name;
  auto& lists = loaded.lists;
  // The very bytes the recording gets, read back as the reader reads them.
  const std::string record = live::kiss_record(received_ms, ax25);
  const std::string_view stored = std::string_view(record).substr(kFrameAt, record.size() - kFrameAt - 1);
  const std::string_view stamp_line = hex_line(bytes_of(std::string_view(record).substr(kStampAt, kStampSize)), lists.text);
  const std::string_view frame_line = hex_line(bytes_of(stored), lists.text);
  lists.Memo1.append(stamp_line);
  lists.Memo1.append(frame_line);
  lists.Memo4.append(stamp_line);
  const bool satellite = capture::is_satellite_frame(bytes_of(stored));
  if (satellite || any_frame) {
    lists.Memo2.append(frame_line);
    lists.frame_count = 1;
    capture::restaura(lists);
  }
  loaded.outcome = satellite ? LoadOutcome::satellite_frames : LoadOutcome::not_from_satellite;
  loaded.as_lists = true;
  loaded.frames_read = lists.Memo1.size();
  loaded.frame_count = lists.frame_count;
  loaded.time_stamp_frames = lists.Memo4.size();
  return loaded;
}

}  // namespace decode_cli
