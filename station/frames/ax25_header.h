#pragma once
// The AX.25 header at the start of a frame, decoded for people: call signs
// with their SSIDs, the control byte and the protocol identifier.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace station {

struct Ax25Address {
  std::string call;      // the six characters without the blanks that pad them
  std::uint8_t ssid = 0;  // 0 to 15, from bits 1 to 4 of the SSID byte
  std::uint8_t ssid_byte = 0;

  std::string text() const;  // "TAPIR1-1", or the call alone for SSID 0
};

struct Ax25Header {
  Ax25Address destination;
  Ax25Address source;
  std::optional<std::uint8_t> control;  // byte 15
  std::optional<std::uint8_t> pid;      // byte 16
};

// One address of seven bytes: characters shifted left by one, then the SSID byte.
Ax25Address read_address(std::span<const std::uint8_t> seven) noexcept;
// None for a frame shorter than the two addresses (14 bytes).
std::optional<Ax25Header> read_ax25_header(std::span<const std::uint8_t> frame);

}  // namespace station
