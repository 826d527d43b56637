#pragma once
// The AGWPE protocol as a TNC such as Dire Wolf serves it over TCP: every
// message is a 36-byte header (little-endian fields) followed by as many data
// bytes as the header says. Raw frames come as kind 'K' once the client has
// asked for them with 'k'. Nothing in the stream marks where a message
// starts, so a bad data length cannot be resynchronised: the caller must drop
// the connection. The receive state is one struct that is valid when zeroed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "link/protocol/kiss_deframer.h"

namespace live {

inline constexpr std::size_t kAgwHeaderBytes = 36;
// No message that a client reads carries more: a 'K' frame is one port byte
// and at most kMaxFrameBytes of AX.25.
inline constexpr std::uint32_t kMaxAgwDataBytes = 1 + kMaxFrameBytes;

struct AgwHeader {
  std::uint8_t port = 0;
  char kind = 0;  // 'K' raw frame, 'R' version, 'k' raw monitoring on/off, ...
  std::uint8_t pid = 0;
  std::array<char, 10> call_from{};
  std::array<char, 10> call_to{};
  std::uint32_t data_length = 0;
  std::uint32_t user = 0;
};

std::array<std::uint8_t, kAgwHeaderBytes> encode_agw_header(const AgwHeader& header) noexcept;
AgwHeader decode_agw_header(std::span<const std::uint8_t, kAgwHeaderBytes> bytes) noexcept;

// A request without data: 'k' toggles raw monitoring (sending it twice turns
// it off again), 'R' asks for the version and so tells when the TNC has read
// the requests before it.
std::array<std::uint8_t, kAgwHeaderBytes> agw_request(char kind) noexcept;

struct AgwCounters {
  std::uint64_t messages = 0;  // whole messages read, of any kind
  std::uint64_t frames = 0;    // 'K' messages handed out as frames
  std::uint64_t empty_raw = 0; // 'K' messages without a single AX.25 byte
};

struct AgwParser {
  std::array<std::uint8_t, kAgwHeaderBytes> header{};
  std::uint8_t header_filled = 0;
  std::uint32_t data_filled = 0;
  bool broken = false;  // a bad length was read: nothing after it can be trusted
  std::array<std::uint8_t, kMaxAgwDataBytes> data{};
  AgwCounters counters;
};

struct AgwMessage {
  AgwHeader header;
  std::span<const std::uint8_t> data;  // inside the parser's buffer
};

enum class AgwStatus {
  message,     // a whole message: see `message`
  need_more,   // `input` is used up
  bad_length,  // a header announced more than kMaxAgwDataBytes: drop the connection
};

struct AgwStep {
  AgwStatus status = AgwStatus::need_more;
  AgwMessage message;
};

// Consumes bytes from the front of `input` until a message is whole. The
// message's data stays valid until the next call with the same state. Once
// it has said bad_length it says so on every call, until the state is reset.
AgwStep next_agw_message(AgwParser& state, std::span<const std::uint8_t>& input);

// The AX.25 frame of a 'K' message: its data without the leading port byte,
// with the port of the header. Nothing for other kinds or an empty frame.
std::optional<KissFrame> agw_raw_frame(AgwParser& state, const AgwMessage& message);

}  // namespace live
