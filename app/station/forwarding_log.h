#pragma once
// What the forwarding to SatNOGS did while listening: a row per post (time
// received, the satellite's frame number, state, HTTP status, the server's
// reply when it refused), the counts of received, accepted and failed
// frames, and a button that tries the failed ones again.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "link/sids_forwarder.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace station_app {

class ForwardingLog : public QWidget {
  Q_OBJECT

 public:
  // The satellite's frame number (from 1) of a post, when known.
  using FrameOfPost = std::function<std::optional<std::int64_t>(const live::SidsPost&)>;

  explicit ForwardingLog(QWidget* parent = nullptr);

  // Follows a session's forwarder (none: an empty log, nothing to retry).
  void setForwarder(live::SidsForwarder* forwarder, FrameOfPost frame_of);

  QTableWidget* table() const { return table_; }
  QString countsText() const;
  QPushButton* retryButton() const { return retry_; }

 private:
  void showPost(const live::SidsPost& post);
  void showCounts(const live::SidsCounters& counters);

  QPointer<live::SidsForwarder> forwarder_;
  FrameOfPost frame_of_;
  std::unordered_map<std::uint64_t, int> rows_;  // post id -> its row
  QTableWidget* table_;
  QLabel* counts_;
  QPushButton* retry_;
};

}  // namespace station_app
