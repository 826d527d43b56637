#pragma once
// A fuzz input read as a stream and the pieces to feed it in: the first byte
// says how many piece sizes follow (0 to 15), each size one byte (1 to 256);
// the sizes repeat until the stream is used up. So the fuzzer chooses the
// splits as it chooses the bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz_support {

struct SplitInput {
  std::span<const std::uint8_t> stream;
  std::vector<std::size_t> sizes;  // never empty, none 0
};

inline SplitInput split_input(const std::uint8_t* data, std::size_t size) {
  SplitInput input;
  std::span<const std::uint8_t> bytes(data, size);
  if (!bytes.empty()) {
    const std::size_t count = std::min<std::size_t>(bytes[0] & 0x0F, bytes.size() - 1);
    for (std::size_t i = 1; i <= count; ++i) input.sizes.push_back(std::size_t{bytes[i]} + 1);
    bytes = bytes.subspan(1 + count);
  }
  if (input.sizes.empty()) input.sizes.push_back(bytes.size() + 1);  // whole
  input.stream = bytes;
  return input;
}

// Calls feed(piece) for consecutive pieces of the stream.
template <class Feed>
void feed_in_pieces(const SplitInput& input, Feed&& feed) {
  std::size_t at = 0;
  for (std::size_t k = 0; at < input.stream.size(); ++k) {
    const std::size_t size = std::min(input.sizes[k % input.sizes.size()], input.stream.size() - at);
    feed(input.stream.subspan(at, size));
    at += size;
  }
}

// Gives the whole stream to take(whole_state, stream, whole) and then, piece
// by piece, to take(split_state, piece, split), both states fresh.
template <class State, class Result, class Take>
void take_whole_and_in_pieces(const SplitInput& input, State& whole_state, Result& whole, State& split_state,
                              Result& split, Take&& take) {
  whole_state = State{};
  split_state = State{};
  take(whole_state, input.stream, whole);
  feed_in_pieces(input, [&](std::span<const std::uint8_t> piece) { take(split_state, piece, split); });
}

}  // namespace fuzz_support
