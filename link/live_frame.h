#pragma once
// A frame as it came from the TNC, stamped when its last byte arrived. Only
// the TNC client makes them: a frame read from a file or replayed can never
// become one, so whatever takes a LiveFrame (the SatNOGS forwarder) handles
// live reception only.

#include <QByteArray>
#include <QMetaType>
#include <cstdint>
#include <span>

namespace live {

class TncClient;

class LiveFrame {
 public:
  int port() const noexcept { return port_; }  // the TNC's channel
  std::int64_t received_ms() const noexcept { return received_ms_; }  // UTC, since 1970
  const QByteArray& bytes() const noexcept { return bytes_; }  // AX.25, without FCS
  std::span<const std::uint8_t> ax25() const noexcept {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.constData()), static_cast<std::size_t>(bytes_.size())};
  }

 private:
  friend class TncClient;
  LiveFrame(int port, std::int64_t received_ms, QByteArray bytes)
      : port_(port), received_ms_(received_ms), bytes_(std::move(bytes)) {}

  int port_ = 0;
  std::int64_t received_ms_ = 0;
  QByteArray bytes_;
};

}  // namespace live
