/*
 * Decodes the two seven-byte AX.25 addresses at a frame's start, and the control and PID bytes
 * when the frame reaches them. read_ax25_header calls read_address once for each address.
 */
#include "station/frames/ax25_header.h"

namespace station {

namespace {
constexpr std::size_t kAddressSize = 7;
constexpr std::size_t kCallSize = 6;
}  // namespace

std::string Ax25Address::text() const {
  return ssid == 0 ? call : call + "-" + std::to_string(ssid);
}

Ax25Address read_address(std::span<const std::uint8_t> seven) noexcept {
  Ax25Address address;
  for (std::size_t i = 0; i < kCallSize && i < seven.size(); ++i) {
    // Shifting right by one undoes the address's left shift, so a byte 0x82 gives 'A' (0x41).
    const char c = static_cast<char>(seven[i] >> 1);
    // Only printable characters: a damaged frame never puts controls in a cell.
    address.call += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  while (!address.call.empty() && address.call.back() == ' ') address.call.pop_back();
  if (seven.size() > kCallSize) {
    address.ssid_byte = seven[kCallSize];
    // Bits 1 to 4 of the SSID byte: 0x62 shifted right gives 0x31, which masks to SSID 1.
    address.ssid = static_cast<std::uint8_t>((address.ssid_byte >> 1) & 0x0F);
  }
  return address;
}

std::optional<Ax25Header> read_ax25_header(std::span<const std::uint8_t> frame) {
  if (frame.size() < 2 * kAddressSize) return std::nullopt;
  Ax25Header header;
  header.destination = read_address(frame.subspan(0, kAddressSize));
  header.source = read_address(frame.subspan(kAddressSize, kAddressSize));
  // A frame of exactly 14 bytes leaves both control and PID empty.
  if (frame.size() > 14) header.control = frame[14];
  if (frame.size() > 15) header.pid = frame[15];
  return header;
}

}  // namespace station
