#pragma once
// The connection to a software TNC (Dire Wolf and its kind) over KISS-TCP or
// AGWPE. Runs in the thread of the event loop that owns it. Connects, hands
// out every frame the TNC delivers, and reconnects by itself when the TNC is
// not there or goes away, waiting 1 s, then 2, 4 ... up to 30 s between
// attempts (back to 1 s after a good connection).

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "link/connection_status.h"
#include "link/live_frame.h"
#include "link/protocol/agw_parser.h"
#include "link/protocol/backoff.h"
#include "link/protocol/kiss_deframer.h"
#include "link/tnc_address.h"

class QTcpSocket;

namespace live {

// UTC milliseconds since 1970.
using Clock = std::function<std::int64_t()>;
std::int64_t system_clock_ms();

struct StreamCounters {
  std::uint64_t connections = 0;  // connections that got as far as "connected"
  std::uint64_t losses = 0;       // connections that failed or ended
  std::uint64_t cut_frames = 0;   // frames whose connection ended before their last byte
  KissCounters kiss;
  AgwCounters agw;
};

class TncClient : public QObject {
  Q_OBJECT

 public:
  struct Options {
    std::chrono::milliseconds first_retry{1000};
    std::chrono::milliseconds longest_retry{30000};
    // How long a connection attempt, and then over AGWPE the TNC's answer to
    // the version request, may take before the attempt counts as failed.
    std::chrono::milliseconds answer_timeout{10000};
    Clock clock = system_clock_ms;  // stamps the frames
  };

  explicit TncClient(TncAddress address, QObject* parent = nullptr);
  TncClient(TncAddress address, Options options, QObject* parent = nullptr);
  ~TncClient() override;

  // Connects, and from then on stays connected or reconnecting until stop().
  void start();
  // Closes the connection and stops reconnecting. Frames whose last byte has
  // arrived have all been handed out by then.
  void stop();

  const TncAddress& address() const noexcept { return address_; }
  const ConnectionStatus& status() const noexcept { return status_; }
  StreamCounters counters() const;

 signals:
  void frameReceived(const live::LiveFrame& frame);
  void statusChanged(const live::ConnectionStatus& status);

 private:
  void connect_now();
  void on_connected();
  void on_ready_read();
  void on_answer_timeout();
  void connection_lost(const QString& reason);
  // Ends the current socket; frames already read are handed out first.
  void drop_socket();
  // Hands out the frames of `bytes`. False when a slot stopped or dropped the
  // connection meanwhile, or the stream broke and the connection was dropped.
  bool take(const QByteArray& bytes);
  bool take_kiss(std::span<const std::uint8_t> input, std::int64_t now);
  bool take_agw(std::span<const std::uint8_t> input, std::int64_t now);
  void emit_frame(const KissFrame& frame, std::int64_t now);
  void set_status(ConnectionStatus::Phase phase, const QString& reason = {},
                  std::chrono::milliseconds retry_in = {});
  void now_connected();

  TncAddress address_;
  Options options_;
  Backoff backoff_;
  ConnectionStatus status_;
  QPointer<QTcpSocket> socket_;
  QTimer retry_timer_;
  QTimer answer_timer_;
  std::uint64_t generation_ = 0;  // one more for every socket dropped
  bool running_ = false;
  std::uint64_t connections_ = 0, losses_ = 0, cut_frames_ = 0;
  // Big buffers: on the heap with the client, never on the stack.
  std::unique_ptr<KissDeframer> kiss_;
  std::unique_ptr<AgwParser> agw_;
};

}  // namespace live
