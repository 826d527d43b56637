// Any bytes as an AGWPE stream, fed to the parser in the pieces the input
// chooses: the messages, and where the stream breaks for a bad length, must
// be those of the whole stream fed at once. Messages never carry more data
// than the cap, and every byte up to a break is consumed.

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/stream_splits.h"
#include "link/protocol/agw_parser.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

struct Result {
  std::vector<std::string> messages;  // header bytes, then data
  std::vector<std::string> frames;    // port, then the AX.25 bytes
  bool broken = false;
};

void take(live::AgwParser& state, std::span<const std::uint8_t> piece, Result& out) {
  if (out.broken) return;  // the connection would have been dropped
  for (;;) {
    const live::AgwStep step = live::next_agw_message(state, piece);
    if (step.status == live::AgwStatus::need_more) {
      check(piece.empty(), "bytes left unconsumed");
      return;
    }
    if (step.status == live::AgwStatus::bad_length) {
      out.broken = true;
      return;
    }
    check(!out.broken, "a message after the stream broke");
    check(step.message.data.size() == step.message.header.data_length, "data length differs from the header");
    check(step.message.data.size() <= live::kMaxAgwDataBytes, "data over the cap");
    check(live::decode_agw_header(state.header).data_length == step.message.header.data_length, "header moved");
    out.messages.push_back(std::string(state.header.begin(), state.header.end()) +
                           std::string(step.message.data.begin(), step.message.data.end()));
    if (const auto frame = live::agw_raw_frame(state, step.message)) {
      check(!frame->ax25.empty() && frame->ax25.size() < live::kMaxAgwDataBytes, "frame size out of bounds");
      out.frames.push_back(static_cast<char>(frame->port) + std::string(frame->ax25.begin(), frame->ax25.end()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::SplitInput input = fuzz_support::split_input(data, size);
  static live::AgwParser whole_state, split_state;  // 4 KiB each: kept off the stack
  Result whole, split;
  fuzz_support::take_whole_and_in_pieces(input, whole_state, whole, split_state, split, take);
  check(split.messages == whole.messages, "messages depend on how the stream was split");
  check(split.frames == whole.frames, "frames depend on how the stream was split");
  check(split.broken == whole.broken, "the break depends on how the stream was split");
  // The messages, joined, are the stream up to its end or its break.
  std::string joined;
  for (const auto& message : whole.messages) joined += message;
  check(joined.size() <= input.stream.size() &&
            std::equal(joined.begin(), joined.end(), input.stream.begin(),
                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }),
        "messages are not the stream");
  return 0;
}
