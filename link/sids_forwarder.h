#pragma once
// Shares received frames with a SiDS telemetry server (SatNOGS DB and the
// like): one HTTP POST per frame, in the background. Frames wait in a
// bounded queue and are posted one at a time, in the order they came; a post
// that fails for a reason that may pass (no answer, a network error, HTTP 5xx,
// 408 or 429) is tried again after 2 s, 4 s ... up to 5 min, at most
// `max_attempts` times. A refusal (any other 4xx) is final. Nothing here ever
// waits on the network: reception and recording go on whatever the server does.
//
// Only LiveFrame can be forwarded, and only the TNC client makes those: a
// frame read from a file or replayed cannot reach the server.

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "link/live_frame.h"
#include "link/protocol/backoff.h"
#include "link/protocol/sids_form.h"

class QNetworkReply;

namespace live {

struct SidsSettings {
  QUrl url;             // e.g. https://db.satnogs.org/api/telemetry/
  SidsStation station;  // NORAD ID, call sign, position, program version
  std::size_t max_queued = 1000;  // frames waiting; a frame beyond them fails at once
  int max_attempts = 6;
  std::chrono::milliseconds first_retry{2000};
  std::chrono::milliseconds longest_retry{300000};
  std::chrono::milliseconds timeout{30000};  // a post without an answer by then has failed
  std::size_t history = 10000;  // finished posts remembered for the log
};

// One frame's journey to the server.
struct SidsPost {
  enum class State {
    queued,    // waiting its turn, or waiting to be tried again
    sending,
    accepted,  // the server answered 2xx
    refused,   // the server answered 4xx: not tried again by itself
    failed,    // no success after max_attempts, or the queue was full
  };
  std::uint64_t id = 0;  // 1, 2, 3 ... in the order the frames came
  std::int64_t received_ms = 0;
  QByteArray frame;
  State state = State::queued;
  int attempts = 0;
  int http_status = 0;  // of the last answer; 0 when there was none
  QString detail;       // the server's reply when it refused, or why the post failed

  bool finished() const noexcept { return state == State::accepted || state == State::refused || state == State::failed; }
  // One line for a log: "post 3: accepted (HTTP 201)",
  // "post 4: refused (HTTP 400): frame: invalid hex", "post 5: failed after 6 attempts: ...",
  // "post 6: not sent: 1000 frames were already waiting".
  QString text() const;
};

struct SidsCounters {
  std::uint64_t received = 0;  // frames handed to the forwarder
  std::uint64_t accepted = 0;
  std::uint64_t failed = 0;    // refused or failed, as they stand now
  std::uint64_t pending = 0;   // queued or sending
};

class SidsForwarder : public QObject {
  Q_OBJECT

 public:
  explicit SidsForwarder(SidsSettings settings, QObject* parent = nullptr);
  ~SidsForwarder() override;

  // Queues the frame for posting and returns its post's id at once.
  std::uint64_t forward(const LiveFrame& frame);
  // Queues a refused or failed post again; false when there is no such post.
  bool retry(std::uint64_t id);
  // Queues every refused or failed post again; returns how many.
  int retry_failed();

  const SidsSettings& settings() const noexcept { return settings_; }
  SidsCounters counters() const noexcept { return counters_; }
  // The posts remembered, oldest first: every unfinished one and the last
  // `history` finished ones.
  const std::deque<SidsPost>& posts() const noexcept { return posts_; }
  const SidsPost* post(std::uint64_t id) const noexcept;

 signals:
  // A post changed state (queued, sending, finished, queued again).
  void postChanged(const live::SidsPost& post);
  void countersChanged(const live::SidsCounters& counters);

 private:
  SidsPost* find(std::uint64_t id) noexcept;
  void send_next();
  void on_finished(QNetworkReply* reply, std::uint64_t id);
  void settle(SidsPost& post, SidsPost::State state);
  void requeue(SidsPost& post);
  void forget_old();
  void recount();

  SidsSettings settings_;
  QNetworkAccessManager network_;
  Backoff backoff_;
  QTimer retry_timer_;
  std::deque<SidsPost> posts_;
  std::deque<std::uint64_t> queue_;  // ids waiting their turn, oldest first
  QPointer<QNetworkReply> in_flight_;
  std::uint64_t last_id_ = 0;
  SidsCounters counters_;
};

}  // namespace live

Q_DECLARE_METATYPE(live::SidsPost)
Q_DECLARE_METATYPE(live::SidsCounters)
