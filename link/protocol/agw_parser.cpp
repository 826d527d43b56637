/*
 * Converts AGWPE headers between their 36-byte wire form and AgwHeader, and rebuilds messages from
 * a stream that may arrive in pieces of any size. next_agw_message fills the header buffer first,
 * checks the announced length against kMaxAgwDataBytes, then copies data until the message is
 * whole. agw_raw_frame then turns a 'K' message into a KissFrame, and each step updates the
 * parser's counters.
 */
#include "link/protocol/agw_parser.h"

#include <algorithm>
#include <cstring>

namespace live {
namespace {

// Little-endian: the bytes 01 02 00 00 read as 0x0201, which is 513.
std::uint32_t get_le32(const std::uint8_t* bytes) noexcept {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void put_le32(std::uint8_t* bytes, std::uint32_t value) noexcept {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Field offsets of the header.
constexpr std::size_t kPort = 0, kKind = 4, kPid = 6, kCallFrom = 8, kCallTo = 18, kLength = 28,
                      kUser = 32;

}  // namespace

// The array starts zeroed, so bytes that no field covers, such as 1 to 3, 5 and 7, go out as zero.
std::array<std::uint8_t, kAgwHeaderBytes> encode_agw_header(const AgwHeader& header) noexcept {
  std::array<std::uint8_t, kAgwHeaderBytes> bytes{};
  bytes[kPort] = header.port;
  bytes[kKind] = static_cast<std::uint8_t>(header.kind);
  bytes[kPid] = header.pid;
  std::memcpy(bytes.data() + kCallFrom, header.call_from.data(), header.call_from.size());
  std::memcpy(bytes.data() + kCallTo, header.call_to.data(), header.call_to.size());
  put_le32(bytes.data() + kLength, header.data_length);
  put_le32(bytes.data() + kUser, header.user);
  return bytes;
}

AgwHeader decode_agw_header(std::span<const std::uint8_t, kAgwHeaderBytes> bytes) noexcept {
  AgwHeader header;
  header.port = bytes[kPort];
  header.kind = static_cast<char>(bytes[kKind]);
  header.pid = bytes[kPid];
  std::memcpy(header.call_from.data(), bytes.data() + kCallFrom, header.call_from.size());
  std::memcpy(header.call_to.data(), bytes.data() + kCallTo, header.call_to.size());
  header.data_length = get_le32(bytes.data() + kLength);
  header.user = get_le32(bytes.data() + kUser);
  return header;
}

// Every other field keeps its default of zero, so data_length is 0 and no data follows.
std::array<std::uint8_t, kAgwHeaderBytes> agw_request(char kind) noexcept {
  AgwHeader header;
  header.kind = kind;
  return encode_agw_header(header);
}

AgwStep next_agw_message(AgwParser& state, std::span<const std::uint8_t>& input) {
  if (state.broken) return {AgwStatus::bad_length, {}};
  if (state.header_filled < kAgwHeaderBytes) {
    // A header may arrive over several calls; header_filled says how much of it is kept, and
    // decoding waits until all 36 bytes are in.
    const std::size_t take = std::min<std::size_t>(kAgwHeaderBytes - state.header_filled, input.size());
    std::copy_n(input.begin(), take, state.header.begin() + state.header_filled);
    state.header_filled = static_cast<std::uint8_t>(state.header_filled + take);
    input = input.subspan(take);
    if (state.header_filled < kAgwHeaderBytes) return {AgwStatus::need_more, {}};
  }
  const AgwHeader header = decode_agw_header(state.header);
  // The length is checked before any data is copied, because data holds only kMaxAgwDataBytes.
  if (header.data_length > kMaxAgwDataBytes) {
    state.broken = true;
    return {AgwStatus::bad_length, {}};
  }
  // A message with a zero data length completes as soon as its header is whole, even when input is
  // empty.
  const std::size_t take = std::min<std::size_t>(header.data_length - state.data_filled, input.size());
  std::copy_n(input.begin(), take, state.data.begin() + state.data_filled);
  state.data_filled += static_cast<std::uint32_t>(take);
  input = input.subspan(take);
  if (state.data_filled < header.data_length) return {AgwStatus::need_more, {}};

  // Clearing both counts makes the next call start a new header.
  state.header_filled = 0;
  state.data_filled = 0;
  ++state.counters.messages;
  return {AgwStatus::message, {header, std::span<const std::uint8_t>(state.data.data(), header.data_length)}};
}

std::optional<KissFrame> agw_raw_frame(AgwParser& state, const AgwMessage& message) {
  if (message.header.kind != 'K') return std::nullopt;
  // A single byte is only the port byte, with no AX.25 after it, so it is counted as empty_raw.
  if (message.data.size() <= 1) {
    ++state.counters.empty_raw;
    return std::nullopt;
  }
  ++state.counters.frames;
  return KissFrame{message.header.port, message.data.subspan(1)};
}

}  // namespace live
