/*
 * Shows a live::SidsForwarder's posts as table rows and its counters as a line of text.
 * setForwarder clears the table, connects to the forwarder's postChanged and countersChanged
 * signals, then replays its current posts and counters. showPost adds a row for a new post id or
 * updates the row it already has, so each post keeps one row however often it changes.
 */
#include "app/station/forwarding_log.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

namespace station_app {

namespace {

// Column indices of the table; kColumnCount, last, is their number.
enum Column { kTime, kFrame, kState, kHttp, kReply, kColumnCount };

QString state_text(const live::SidsPost& post) {
  using State = live::SidsPost::State;
  switch (post.state) {
    case State::queued:
      // A queued post that has been attempted before shows as waiting to retry rather than queued.
      return post.attempts ? QObject::tr("waiting to retry") : QObject::tr("queued");
    case State::sending:
      return QObject::tr("sending");
    case State::accepted:
      return QObject::tr("accepted");
    case State::refused:
      return QObject::tr("refused");
    case State::failed:
      return QObject::tr("failed");
  }
  // Reached only for a state value outside the cases above, and leaves the cell empty.
  return {};
}

}  // namespace

ForwardingLog::ForwardingLog(QWidget* parent) : QWidget(parent) {
  table_ = new QTableWidget(0, kColumnCount);
  table_->setHorizontalHeaderLabels({tr("Received (UTC)"), tr("Frame"), tr("State"), tr("HTTP"), tr("Reply")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  counts_ = new QLabel;
  retry_ = new QPushButton(tr("&Retry Failed"));
  retry_->setEnabled(false);
  connect(retry_, &QPushButton::clicked, this, [this] {
    // forwarder_ is a QPointer, so it reads null once the forwarder is destroyed, and the click
    // then does nothing.
    if (forwarder_) forwarder_->retry_failed();
  });
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 0, 0);
  bar->addWidget(counts_, 1);
  bar->addWidget(retry_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(table_, 1);
  // Empty counters make the label read all zeros; Retry stays disabled because forwarder_ is still
  // null.
  showCounts({});
}

void ForwardingLog::setForwarder(live::SidsForwarder* forwarder, FrameOfPost frame_of) {
  // Cuts the old forwarder's connections to this widget, so its later signals cannot write into
  // the new table.
  if (forwarder_) disconnect(forwarder_, nullptr, this, nullptr);
  forwarder_ = forwarder;
  frame_of_ = std::move(frame_of);
  // The stored row indices belong to the old table, so the map is emptied together with it.
  rows_.clear();
  table_->setRowCount(0);
  if (!forwarder) {
    counts_->setText(tr("Not forwarding to SatNOGS"));
    retry_->setEnabled(false);
    return;
  }
  connect(forwarder, &live::SidsForwarder::postChanged, this, &ForwardingLog::showPost);
  connect(forwarder, &live::SidsForwarder::countersChanged, this, &ForwardingLog::showCounts);
  // The session ended: its posts stay listed, nothing is left to retry.
  connect(forwarder, &QObject::destroyed, retry_, [this] { retry_->setEnabled(false); });
  // Replaying the forwarder's current posts gives rows to posts made before this call.
  for (const live::SidsPost& post : forwarder->posts()) showPost(post);
  showCounts(forwarder->counters());
}

void ForwardingLog::showPost(const live::SidsPost& post) {
  // A new id takes the next row index: with 3 rows, the fourth post goes to row 3. A known id
  // returns its row, with fresh false.
  auto [slot, fresh] = rows_.try_emplace(post.id, table_->rowCount());
  const int row = slot->second;
  if (fresh) {
    table_->insertRow(row);
    // The time and frame cells are set once, when the row is made; later calls change only state,
    // HTTP and reply.
    const auto frame = frame_of_ ? frame_of_(post) : std::nullopt;
    table_->setItem(row, kTime, new QTableWidgetItem(QDateTime::fromMSecsSinceEpoch(post.received_ms, QTimeZone::utc())
                                                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    table_->setItem(row, kFrame, new QTableWidgetItem(frame ? QString::number(*frame) : QString()));
    // Empty items are made here so that the setText calls below always find an item.
    for (const int column : {kState, kHttp, kReply}) table_->setItem(row, column, new QTableWidgetItem);
  }
  table_->item(row, kState)->setText(state_text(post));
  // An HTTP status of 0 leaves the cell empty.
  table_->item(row, kHttp)->setText(post.http_status ? QString::number(post.http_status) : QString());
  // The reply is left blank for accepted posts, while the tooltip holds post.text() for every
  // post.
  table_->item(row, kReply)->setText(post.state == live::SidsPost::State::accepted ? QString() : post.detail);
  table_->item(row, kReply)->setToolTip(post.text());
  // Refused and failed rows are drawn dark red; every other row gets the default brush back, so a
  // row accepted on retry loses its colour.
  const bool bad = post.state == live::SidsPost::State::refused || post.state == live::SidsPost::State::failed;
  for (int column = 0; column < kColumnCount; ++column) {
    table_->item(row, column)->setForeground(bad ? QBrush(QColor(180, 0, 0)) : QBrush());
  }
}

void ForwardingLog::showCounts(const live::SidsCounters& counters) {
  counts_->setText(tr("%1 received, %2 accepted, %3 failed, %4 waiting")
                       .arg(counters.received)
                       .arg(counters.accepted)
                       .arg(counters.failed)
                       .arg(counters.pending));
  retry_->setEnabled(forwarder_ && counters.failed > 0);
}

QString ForwardingLog::countsText() const { return counts_->text(); }

}  // namespace station_app
