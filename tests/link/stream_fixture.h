#pragma once
// Streams of bytes as a TNC serves them, and the frames they must give,
// shared by the protocol tests, the scripted-TNC tests and the fuzzers' seeds.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/agw_parser.h"
#include "tests/support/kiss_fixture.h"

namespace stream_fixture {

// A beacon of the satellite with 0xC0 and 0xDB inside its telemetry, so
// that its KISS form holds both escapes.
inline std::string escaped_beacon(std::uint16_t boot_counter) {
  fixture::Beacon beacon;
  beacon.voltage_mv = 0xC0DB;
  beacon.current_ma = 0xDBC0;
  beacon.boot_counter = boot_counter;
  beacon.message = "C0 \xC0 DB \xDB";
  return fixture::beacon_bytes(beacon);
}

inline std::string other_station(std::string_view info) {
  return fixture::address("CQ") + "\x60" + fixture::address("N0CALL") + "\xE1\x03\xF0" + std::string(info);
}

inline std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string text_of(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A KISS data frame on a port: command byte port << 4, escaped like the
// rest (port 12's command byte is 0xC0).
inline std::string on_port(int port, std::string_view ax25) {
  const std::string frame = fixture::kiss(0x00, std::string(1, static_cast<char>(port << 4)) + std::string(ax25));
  std::string out(1, '\xC0');
  out.append(frame, 2);  // without the 0x00 command that kiss() put first
  return out;
}

// An AGWPE message: header, then `data`.
inline std::string agw_message(char kind, std::string_view data, std::uint8_t port = 0) {
  live::AgwHeader header;
  header.kind = kind;
  header.port = port;
  header.data_length = static_cast<std::uint32_t>(data.size());
  const auto bytes = live::encode_agw_header(header);
  return std::string(bytes.begin(), bytes.end()) + std::string(data);
}

}  // namespace stream_fixture
