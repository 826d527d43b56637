#include "link/protocol/kiss_deframer.h"

namespace live {
namespace {

constexpr std::uint8_t kDataCommand = 0x00;

// A FEND ends whatever was being collected. Returns the frame when it was a
// data frame worth handing out; every other outcome is counted.
std::optional<KissFrame> close_frame(KissDeframer& state) {
  const std::size_t length = state.length;
  state.length = 0;
  state.phase = KissDeframer::Phase::in_frame;  // the same FEND opens the next frame
  if (length == 0) return std::nullopt;         // FENDs in a row: idle fill, not a frame
  const std::uint8_t command = state.buffer[0];
  if ((command & 0x0F) != kDataCommand) {
    ++state.counters.other_commands;
    return std::nullopt;
  }
  if (length - 1 < kMinFrameBytes) {
    ++state.counters.runts;
    return std::nullopt;
  }
  ++state.counters.frames;
  return KissFrame{static_cast<std::uint8_t>(command >> 4),
                   std::span<const std::uint8_t>(state.buffer.data() + 1, length - 1)};
}

void keep(KissDeframer& state, std::uint8_t byte) {
  if (state.length == state.buffer.size()) {
    ++state.counters.oversized;
    state.phase = KissDeframer::Phase::discarding;
    return;
  }
  state.buffer[state.length++] = byte;
}

}  // namespace

std::optional<KissFrame> next_kiss_frame(KissDeframer& state, std::span<const std::uint8_t>& input) {
  using Phase = KissDeframer::Phase;
  std::size_t i = 0;
  while (i < input.size()) {
    const std::uint8_t byte = input[i++];
    switch (state.phase) {
      case Phase::hunting:
        if (byte == kFend) state.phase = Phase::in_frame;
        else ++state.counters.noise_bytes;
        break;
      case Phase::in_frame:
        if (byte == kFend) {
          if (auto frame = close_frame(state)) {
            input = input.subspan(i);
            return frame;
          }
        } else if (byte == kFesc) {
          state.phase = Phase::escaped;
        } else {
          keep(state, byte);
        }
        break;
      case Phase::escaped:
        if (byte == kFend) {  // a frame cut right after FESC: the FESC is lost
          ++state.counters.bad_escapes;
          if (auto frame = close_frame(state)) {
            input = input.subspan(i);
            return frame;
          }
          break;
        }
        state.phase = Phase::in_frame;
        if (byte == kTfend) keep(state, kFend);
        else if (byte == kTfesc) keep(state, kFesc);
        else {  // as Linux's mkiss does: keep the byte as it came
          ++state.counters.bad_escapes;
          keep(state, byte);
        }
        break;
      case Phase::discarding:
        if (byte == kFend) {
          state.phase = Phase::in_frame;
          state.length = 0;
        }
        break;
    }
  }
  input = input.subspan(input.size());
  return std::nullopt;
}

bool inside_frame(const KissDeframer& state) noexcept {
  return state.length > 0 || state.phase == KissDeframer::Phase::escaped ||
         state.phase == KissDeframer::Phase::discarding;
}

void restart(KissDeframer& state) noexcept {
  state.phase = KissDeframer::Phase::hunting;
  state.length = 0;
}

}  // namespace live
