/*
 * Tests the KISS deframer. `deframe` feeds a stream, whole or in slices, through `next_kiss_frame`
 * and collects each (port, AX.25) pair together with the deframer's counters. A table of odd
 * streams checks what each one yields and which counter records the dropped bytes. Other tests
 * check all sixteen ports, that any slicing gives the same frames and counters, and that `restart`
 * drops a half-read frame.
 */
#include "link/protocol/kiss_deframer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/link/stream_fixture.h"

namespace {

using namespace std::string_literals;
using fixture::kiss;
using stream_fixture::bytes_of;
using stream_fixture::on_port;
using stream_fixture::text_of;

using Frames = std::vector<std::pair<int, std::string>>;  // port, AX.25 bytes

struct Deframed {
  Frames frames;
  live::KissCounters counters;
};

// Feeds `stream` in pieces of `chunk` bytes (0: whole).
Deframed deframe(std::string_view stream, std::size_t chunk = 0) {
  live::KissDeframer state;
  Deframed out;
  // An empty stream still runs the loop once, so `next_kiss_frame` is also called with no input;
  // the break on a size of 0 then ends the loop.
  for (std::size_t at = 0; at < stream.size() || (stream.empty() && at == 0);) {
    const std::size_t size = chunk ? std::min(chunk, stream.size() - at) : stream.size();
    std::span<const std::uint8_t> input = bytes_of(stream.substr(at, size));
    // Each call takes bytes from `input` and returns a frame only when a whole one has been read.
    // Bytes of an unfinished frame stay in `state` until the next slice arrives.
    while (const auto frame = live::next_kiss_frame(state, input)) {
      out.frames.emplace_back(frame->port, text_of(frame->ax25));
    }
    EXPECT_TRUE(input.empty());
    at += size;
    if (size == 0) break;
  }
  out.counters = state.counters;
  return out;
}

const std::string kBeacon = stream_fixture::escaped_beacon(1);
const std::string kOther = stream_fixture::other_station("hello");

TEST(KissDeframer, EachStreamGivesItsFramesAndCountsWhatItDrops) {
  const std::string longest(live::kMaxFrameBytes, '\x41');
  // Worked counts from the table. The four bytes before the first FEND count as noise. "hello\r\n"
  // between two frames is read as a frame whose command byte is 'h', so it counts as one other
  // command. "\x00\x41\x42" is a data frame with two bytes, so it counts as a runt. "garbage"
  // gives seven noise bytes. A frame with no closing FEND counts nothing yet.
  const struct {
    const char* name;
    std::string stream;
    Frames frames;
    live::KissCounters counters;  // frames, noise, oversized, runts, other commands, bad escapes
  } cases[] = {
      {"a beacon with both escapes", kiss(0x00, kBeacon), {{0, kBeacon}}, {1, 0, 0, 0, 0, 0}},
      {"stream starting inside a frame", "\x41\xDB\xDC\x42" + kiss(0x00, kOther), {{0, kOther}},
       {1, 4, 0, 0, 0, 0}},
      {"FENDs in a row", "\xC0\xC0\xC0" + kiss(0x00, kOther) + "\xC0\xC0", {{0, kOther}}, {1, 0, 0, 0, 0, 0}},
      {"text between frames", kiss(0x00, kOther) + "hello\r\n" + kiss(0x00, kBeacon),
       {{0, kOther}, {0, kBeacon}}, {2, 0, 0, 0, 1, 0}},
      {"a short piece between frames", kiss(0x00, kOther) + "\x00\x41\x42"s + kiss(0x00, kBeacon),
       {{0, kOther}, {0, kBeacon}}, {2, 0, 0, 1, 0, 0}},
      {"parameter and return commands", kiss(0x01, "\x32") + kiss(0x16, "\x05") + "\xC0\xFF\xC0" + kiss(0x00, kOther),
       {{0, kOther}}, {1, 0, 0, 0, 3, 0}},
      {"longest frame kept", kiss(0x00, longest), {{0, longest}}, {1, 0, 0, 0, 0, 0}},
      {"one byte too long: dropped, next frame read",
       kiss(0x00, longest + "\x42") + kiss(0x00, kOther), {{0, kOther}}, {1, 0, 1, 0, 0, 0}},
      {"escaped bytes count once toward the cap", kiss(0x00, std::string(live::kMaxFrameBytes, '\xC0')),
       {{0, std::string(live::kMaxFrameBytes, '\xC0')}}, {1, 0, 0, 0, 0, 0}},
      {"FESC before another byte keeps that byte", "\xC0\x00"s + kOther + "\xDB\x41\xC0", {{0, kOther + "A"}},
       {1, 0, 0, 0, 0, 1}},
      {"FESC right before FEND is dropped", "\xC0\x00"s + kOther + "\xDB\xC0", {{0, kOther}}, {1, 0, 0, 0, 0, 1}},
      {"no FEND at all", "garbage", {}, {0, 7, 0, 0, 0, 0}},
      {"frame without its closing FEND", "\xC0\x00"s + kOther, {}, {}},
      {"nothing", "", {}, {}},
  };
  // Each counter is compared on its own, so a failure names the exact counter and the case.
  for (const auto& c : cases) {
    const Deframed got = deframe(c.stream);
    EXPECT_EQ(got.frames, c.frames) << c.name;
    EXPECT_EQ(got.counters.frames, c.counters.frames) << c.name;
    EXPECT_EQ(got.counters.noise_bytes, c.counters.noise_bytes) << c.name;
    EXPECT_EQ(got.counters.oversized, c.counters.oversized) << c.name;
    EXPECT_EQ(got.counters.runts, c.counters.runts) << c.name;
    EXPECT_EQ(got.counters.other_commands, c.counters.other_commands) << c.name;
    EXPECT_EQ(got.counters.bad_escapes, c.counters.bad_escapes) << c.name;
  }
}

// The KISS command byte carries the port in its high nibble, so ports 0 to 15 are every port a
// data frame can name.
TEST(KissDeframer, KeepsThePortOfEveryDataFrame) {
  std::string stream;
  Frames expected;
  for (int port = 0; port < 16; ++port) {
    const std::string frame = stream_fixture::other_station(std::string(1, static_cast<char>('a' + port)));
    stream += on_port(port, frame);
    expected.emplace_back(port, frame);
  }
  EXPECT_EQ(deframe(stream).frames, expected);
}

TEST(KissDeframer, AnySplitOfTheStreamGivesTheSameFrames) {
  // Everything at once: escapes (split between reads at chunk size 1),
  // noise, other commands, an oversized frame, several ports.
  const std::string stream = "\x42\x43" + kiss(0x00, kBeacon) + "noise" + on_port(3, kOther) +
                             kiss(0x00, std::string(live::kMaxFrameBytes + 10, '\xDB')) + kiss(0x06, "\x01") +
                             "\xC0\xC0" + kiss(0x00, stream_fixture::escaped_beacon(0xC0DB)) + on_port(15, kBeacon);
  // Four frames are expected: kBeacon, kOther on port 3, the second beacon, and kBeacon on port
  // 15. The oversized frame and the command 0x06 are only counted.
  const Deframed whole = deframe(stream);
  ASSERT_EQ(whole.frames.size(), 4u);
  // With chunks of one byte, every FESC arrives in a different read from the byte it escapes.
  for (const std::size_t chunk : {1, 2, 3, 7, 36, 137, 4096}) {
    const Deframed split = deframe(stream, chunk);
    EXPECT_EQ(split.frames, whole.frames) << "chunks of " << chunk;
    EXPECT_EQ(std::memcmp(&split.counters, &whole.counters, sizeof whole.counters), 0) << "chunks of " << chunk;
  }
}

TEST(KissDeframer, ZeroedStateIsANewStreamAndRestartForgetsAnUnfinishedFrame) {
  live::KissDeframer state;
  // An all-zero state must behave as the start of a new stream.
  std::memset(static_cast<void*>(&state), 0, sizeof state);
  const std::string cut = "\xC0\x00"s + kOther.substr(0, 20);
  std::span<const std::uint8_t> input = bytes_of(cut);
  EXPECT_FALSE(live::next_kiss_frame(state, input));
  // After the FEND, the command byte and twenty bytes with no closing FEND, the deframer is still
  // inside the frame.
  EXPECT_TRUE(live::inside_frame(state));

  // A new connection: what it sends first is no continuation of the old frame.
  live::restart(state);
  EXPECT_FALSE(live::inside_frame(state));
  const std::string next = kOther.substr(20) + kiss(0x00, kBeacon);
  input = bytes_of(next);
  const auto frame = live::next_kiss_frame(state, input);
  ASSERT_TRUE(frame);
  EXPECT_EQ(text_of(frame->ax25), kBeacon);
  // With the unfinished frame forgotten, kOther's remaining bytes come before any FEND, so they
  // are counted as noise and only the beacon comes out.
  EXPECT_EQ(state.counters.noise_bytes, kOther.size() - 20);
}

}  // namespace
