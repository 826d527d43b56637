// Any bytes as a KISS-TCP stream, fed to the deframer in the pieces the input
// chooses: the frames and the counters must be those of the whole stream fed
// at once, and those of a plain reference that splits the whole stream at
// every FEND. Every frame handed out must be a data frame within the size
// limits, and every byte must be consumed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/stream_splits.h"
#include "link/protocol/kiss_deframer.h"

namespace {

using Frames = std::vector<std::pair<int, std::string>>;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

struct Result {
  Frames frames;
  live::KissCounters counters;
};

void take(live::KissDeframer& state, std::span<const std::uint8_t> piece, Result& out) {
  while (const auto frame = live::next_kiss_frame(state, piece)) {
    check(frame->port < 16, "port out of range");
    check(frame->ax25.size() >= live::kMinFrameBytes && frame->ax25.size() <= live::kMaxFrameBytes,
          "frame size out of bounds");
    out.frames.emplace_back(frame->port, std::string(frame->ax25.begin(), frame->ax25.end()));
  }
  check(piece.empty(), "bytes left unconsumed");
}

// The rules, plainly: noise before the first FEND; between two FENDs a frame,
// unescaped, then judged. A frame that outgrows the cap is counted when it
// does, even if the stream ends before its FEND.
Result reference(std::span<const std::uint8_t> stream) {
  Result out;
  std::size_t at = 0;
  while (at < stream.size() && stream[at] != live::kFend) ++at;
  out.counters.noise_bytes = at;
  while (at < stream.size()) {
    std::size_t end = at + 1;
    while (end < stream.size() && stream[end] != live::kFend) ++end;
    const bool unfinished = end == stream.size();
    std::string bytes;
    for (std::size_t i = at + 1; i < end; ++i) {
      if (stream[i] != live::kFesc) {
        bytes += static_cast<char>(stream[i]);
      } else if (i + 1 == end) {
        ++out.counters.bad_escapes;  // FESC right before FEND
      } else {
        const std::uint8_t next = stream[++i];
        if (next == live::kTfend) bytes += static_cast<char>(live::kFend);
        else if (next == live::kTfesc) bytes += static_cast<char>(live::kFesc);
        else {
          ++out.counters.bad_escapes;
          bytes += static_cast<char>(next);
        }
      }
      if (bytes.size() > 1 + live::kMaxFrameBytes) break;
    }
    if (bytes.size() > 1 + live::kMaxFrameBytes) {
      ++out.counters.oversized;  // escapes past the cap are not looked at: bad_escapes is not compared
    } else if (unfinished) {
      break;
    } else if (!bytes.empty()) {
      const auto command = static_cast<std::uint8_t>(bytes[0]);
      if ((command & 0x0F) != 0) ++out.counters.other_commands;
      else if (bytes.size() - 1 < live::kMinFrameBytes) ++out.counters.runts;
      else {
        ++out.counters.frames;
        out.frames.emplace_back(command >> 4, bytes.substr(1));
      }
    }
    at = end;
  }
  return out;
}

bool same_counters(const live::KissCounters& a, const live::KissCounters& b) {
  return a.frames == b.frames && a.noise_bytes == b.noise_bytes && a.oversized == b.oversized &&
         a.runts == b.runts && a.other_commands == b.other_commands && a.bad_escapes == b.bad_escapes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::SplitInput input = fuzz_support::split_input(data, size);

  static live::KissDeframer whole_state, split_state;  // 4 KiB each: kept off the stack
  Result whole, split;
  fuzz_support::take_whole_and_in_pieces(input, whole_state, whole, split_state, split, take);
  whole.counters = whole_state.counters;
  split.counters = split_state.counters;

  check(split.frames == whole.frames, "frames depend on how the stream was split");
  check(same_counters(split.counters, whole.counters), "counters depend on how the stream was split");
  check(std::memcmp(&split_state.phase, &whole_state.phase, sizeof whole_state.phase) == 0 &&
            split_state.length == whole_state.length,
        "state after the stream depends on the split");

  const Result expected = reference(input.stream);
  check(whole.frames == expected.frames, "frames differ from the reference");
  check(whole.counters.frames == expected.counters.frames && whole.counters.noise_bytes == expected.counters.noise_bytes &&
            whole.counters.oversized == expected.counters.oversized && whole.counters.runts == expected.counters.runts &&
            whole.counters.other_commands == expected.counters.other_commands,
        "counters differ from the reference");
  return 0;
}
