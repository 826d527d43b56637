/*
 * Tests the AGWPE stream parser. `parse` feeds a byte stream to `next_agw_message` in slices of a
 * chosen size and collects each message's kind, the raw frames `agw_raw_frame` pulls out of them,
 * and the parser's counters. The tests use it to check that every split of one stream gives the
 * same result, that a data length over the cap stops the parser for good, and that headers decode
 * and encode back to the same bytes.
 */
#include "link/protocol/agw_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/link/stream_fixture.h"

namespace {

using stream_fixture::bytes_of;
using stream_fixture::text_of;

std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// A raw frame exactly as Dire Wolf 1.6 sent it to a client that had asked
// for raw monitoring: header (port 0, kind 'K', from N0CALL to CQ, 28 data
// bytes), then the port byte and the AX.25 frame "N0CALL>CQ:hello world".
const std::string kDireWolfRaw = from_hex(
    "000000004b0000004e3043414c4c00000000435100000000000000001c00000000000000"
    "0086a240404040e09c6086829898e103f068656c6c6f20776f726c64");
// These are the bytes of kDireWolfRaw's data after its port byte, which is the frame
// `agw_raw_frame` is expected to hand out on port 0.
const std::string kHelloWorld = from_hex("86a240404040e09c6086829898e103f068656c6c6f20776f726c64");

// Dire Wolf's answer to 'R': version 2005.127.
const std::string kDireWolfVersion = stream_fixture::agw_message('R', from_hex("d50700007f000000"));

// Holds what `parse` gathered. When bad_length is set, the counters are the ones at the moment the
// parser refused the stream.
struct Parsed {
  std::vector<char> kinds;
  std::vector<std::pair<int, std::string>> frames;
  bool bad_length = false;
  live::AgwCounters counters;
};

// With chunk 0 the whole stream is one read; otherwise it is cut into slices of `chunk` bytes, and
// the last slice is shorter (12 bytes in chunks of 5 give 5, 5 and 2). Each slice is drained until
// the parser asks for more. On bad_length the function returns at once and reads nothing further.
Parsed parse(std::string_view stream, std::size_t chunk = 0) {
  live::AgwParser state;
  Parsed out;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t size = chunk ? std::min(chunk, stream.size() - at) : stream.size();
    std::span<const std::uint8_t> input = bytes_of(stream.substr(at, size));
    for (;;) {
      const live::AgwStep step = live::next_agw_message(state, input);
      if (step.status == live::AgwStatus::need_more) break;
      if (step.status == live::AgwStatus::bad_length) {
        out.bad_length = true;
        out.counters = state.counters;
        return out;
      }
      out.kinds.push_back(step.message.header.kind);
      if (const auto frame = live::agw_raw_frame(state, step.message)) {
        out.frames.emplace_back(frame->port, text_of(frame->ax25));
      }
    }
    // The parser must take every byte of a slice before it answers need_more, keeping a partial
    // message in `state`, or later slices would be misread.
    EXPECT_TRUE(input.empty());
    at += size;
  }
  out.counters = state.counters;
  return out;
}

// The stream holds six messages. Three carry frames: two copies of kDireWolfRaw and the beacon on
// port 1. The 'K' whose data is a single zero byte has no frame after it and is counted in
// empty_raw instead.
TEST(AgwParser, ReadsDireWolfsMessagesInAnySplit) {
  const std::string beacon = stream_fixture::escaped_beacon(7);
  const std::string stream = kDireWolfVersion + kDireWolfRaw + stream_fixture::agw_message('K', '\x10' + beacon, 1) +
                             stream_fixture::agw_message('G', "1;Port1 stdin;") + stream_fixture::agw_message('K', std::string(1, '\0')) + kDireWolfRaw;
  // The sizes run from one byte to more than a whole message, so message boundaries land at many
  // different offsets within a read.
  for (const std::size_t chunk : {0, 1, 5, 35, 36, 37, 137}) {
    const Parsed got = parse(stream, chunk);
    EXPECT_FALSE(got.bad_length) << chunk;
    EXPECT_EQ(got.kinds, (std::vector<char>{'R', 'K', 'K', 'G', 'K', 'K'})) << chunk;
    const std::vector<std::pair<int, std::string>> frames = {{0, kHelloWorld}, {1, beacon}, {0, kHelloWorld}};
    EXPECT_EQ(got.frames, frames) << chunk;
    EXPECT_EQ(got.counters.messages, 6u) << chunk;
    EXPECT_EQ(got.counters.frames, 3u) << chunk;
    EXPECT_EQ(got.counters.empty_raw, 1u) << chunk;
  }
}

TEST(AgwParser, ALengthOverTheCapBreaksTheStreamForGood) {
  const std::string longest = stream_fixture::agw_message('K', std::string(live::kMaxAgwDataBytes, '\x41'));
  // A data length of exactly kMaxAgwDataBytes is still read, so the cap is inclusive.
  EXPECT_FALSE(parse(longest + kDireWolfRaw).bad_length);

  live::AgwHeader header;
  header.kind = 'K';
  header.data_length = live::kMaxAgwDataBytes + 1;
  const auto bad = live::encode_agw_header(header);
  const std::string stream = kDireWolfRaw + std::string(bad.begin(), bad.end()) + kDireWolfRaw;
  // The bad header arrives over several 7-byte reads. Only the frame before it comes out, and the
  // kDireWolfRaw after it is never parsed.
  const Parsed got = parse(stream, 7);
  EXPECT_TRUE(got.bad_length);
  EXPECT_EQ(got.frames.size(), 1u);  // the frame before it

  live::AgwParser state;
  std::span<const std::uint8_t> input = bytes_of(stream);
  EXPECT_EQ(live::next_agw_message(state, input).status, live::AgwStatus::message);
  EXPECT_EQ(live::next_agw_message(state, input).status, live::AgwStatus::bad_length);
  EXPECT_EQ(live::next_agw_message(state, input).status, live::AgwStatus::bad_length);  // nothing more is read
}

TEST(AgwParser, HeadersRoundTripAndRequestsCarryOnlyTheirKind) {
  const auto raw = bytes_of(kDireWolfRaw);
  const live::AgwHeader header = live::decode_agw_header(raw.first<live::kAgwHeaderBytes>());
  EXPECT_EQ(header.kind, 'K');
  EXPECT_EQ(std::string(header.call_from.data()), "N0CALL");
  EXPECT_EQ(std::string(header.call_to.data()), "CQ");
  EXPECT_EQ(header.data_length, 28u);
  const auto again = live::encode_agw_header(header);
  EXPECT_EQ(std::string(again.begin(), again.end()), kDireWolfRaw.substr(0, live::kAgwHeaderBytes));

  // A request is a header that is all zero except the kind at offset 4, so its data length is
  // zero.
  std::string expected(live::kAgwHeaderBytes, '\0');
  expected[4] = 'k';
  const auto request = live::agw_request('k');
  EXPECT_EQ(std::string(request.begin(), request.end()), expected);
}

}  // namespace
