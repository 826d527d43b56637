#pragma once
// Where the TNC listens and which protocol it speaks there, as the user
// writes it: kiss://HOST:PORT (KISS over TCP, port 8001 when left out) or
// agw://HOST:PORT (AGWPE, port 8000).

#include <QString>
#include <cstdint>
#include <optional>

namespace live {

enum class TncProtocol { kiss, agw };

inline constexpr std::uint16_t kDefaultKissPort = 8001;
inline constexpr std::uint16_t kDefaultAgwPort = 8000;

struct TncAddress {
  TncProtocol protocol = TncProtocol::kiss;
  QString host;
  std::uint16_t port = kDefaultKissPort;

  // The address as it is written, e.g. "kiss://localhost:8001".
  QString text() const;
};

struct ParsedTncAddress {
  std::optional<TncAddress> address;
  QString error;  // why the text is no TNC address, when `address` is empty
};

ParsedTncAddress parse_tnc_address(const QString& text);

}  // namespace live
