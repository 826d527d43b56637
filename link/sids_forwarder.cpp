/*
 * Posts each queued frame's SiDS form to the server, one request at a time, through Qt's network
 * manager. forward adds a SidsPost to posts_ and its id to queue_. send_next starts a request for
 * the front of queue_ only while no reply is in flight and the retry timer is idle. on_finished
 * decides the outcome, either popping the front or leaving it for the timer, and then calls
 * send_next again. settle counts each outcome, trims old finished posts and refreshes the
 * counters, while requeue brings refused or failed posts back to the end of the queue.
 */
#include "link/sids_forwarder.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace live {
namespace {

constexpr qsizetype kReplyShown = 2000;  // characters of a refusal's reply kept for the log

// Status 0 means no HTTP answer at all, such as a network error or a timeout. Together with 5xx,
// 408 and 429, it is the only case tried again; every other status outside 2xx, such as 400 or
// 404, is a refusal.
bool worth_trying_again(int http_status) {
  return http_status == 0 || http_status >= 500 || http_status == 408 || http_status == 429;
}

// Reads at most kReplyShown bytes of the body. When the body is empty or only blanks, the HTTP
// reason phrase is used instead.
QString reply_text(QNetworkReply& reply) {
  QString text = QString::fromUtf8(reply.read(kReplyShown)).trimmed();
  return text.isEmpty() ? reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString() : text;
}

}  // namespace

// attempts tells a fresh post ("queued") from one waiting on the retry timer. It also tells a
// failed post that never left the queue ("not sent", as when the queue was full) from one that ran
// out of attempts.
QString SidsPost::text() const {
  const QString head = QStringLiteral("post %1: ").arg(id);
  const QString status = http_status ? QStringLiteral(" (HTTP %1)").arg(http_status) : QString();
  const QString tail = detail.isEmpty() ? QString() : QStringLiteral(": ") + detail;
  switch (state) {
    case State::queued:
      return head + (attempts ? QStringLiteral("waiting to try again") + status + tail : QStringLiteral("queued"));
    case State::sending:
      return head + QStringLiteral("sending (attempt %1)").arg(attempts);
    case State::accepted:
      return head + QStringLiteral("accepted") + status;
    case State::refused:
      return head + QStringLiteral("refused") + status + tail;
    case State::failed:
      if (attempts == 0) return head + QStringLiteral("not sent") + tail;
      return head + QStringLiteral("failed after %1 attempts").arg(attempts) + status + tail;
  }
  return head;
}

// The backoff is built from settings_, not settings, which the member initializer has already
// moved from. This depends on settings_ being declared before backoff_. When a pause ends, the
// single-shot timer resumes the queue.
SidsForwarder::SidsForwarder(SidsSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), backoff_(settings_.first_retry, settings_.longest_retry) {
  retry_timer_.setSingleShot(true);
  connect(&retry_timer_, &QTimer::timeout, this, &SidsForwarder::send_next);
}

// Disconnecting first keeps abort, which makes the reply emit finished, from calling on_finished
// on a forwarder being destroyed.
SidsForwarder::~SidsForwarder() {
  if (in_flight_) {
    disconnect(in_flight_, nullptr, this, nullptr);
    in_flight_->abort();
  }
}

// Binary search works because posts_ only gains posts at the back, with growing ids, and
// forget_old only erases, so posts_ stays sorted by id. Returns null for an id that was forgotten
// or never given.
SidsPost* SidsForwarder::find(std::uint64_t id) noexcept {
  const auto at = std::lower_bound(posts_.begin(), posts_.end(), id,
                                   [](const SidsPost& post, std::uint64_t wanted) { return post.id < wanted; });
  return at != posts_.end() && at->id == id ? &*at : nullptr;
}

const SidsPost* SidsForwarder::post(std::uint64_t id) const noexcept {
  return const_cast<SidsForwarder*>(this)->find(id);
}

// A full queue does not drop the frame silently: the post is still kept, with its reason in
// detail, and settled as failed, so retry can send it later. The id is returned from the local
// copy because settle's forget_old erases posts, so kept may no longer be valid.
std::uint64_t SidsForwarder::forward(const LiveFrame& frame) {
  SidsPost post;
  post.id = ++last_id_;
  post.received_ms = frame.received_ms();
  post.frame = frame.bytes();
  posts_.push_back(post);
  ++counters_.received;
  SidsPost& kept = posts_.back();
  if (queue_.size() >= settings_.max_queued) {
    kept.detail = QStringLiteral("%1 frames were already waiting").arg(queue_.size());
    settle(kept, SidsPost::State::failed);
  } else {
    queue_.push_back(kept.id);
    emit postChanged(kept);
    recount();
    send_next();
  }
  return post.id;
}

// Only refused or failed posts come back. A queued, sending or accepted post is left as it is, and
// false is returned just as for an unknown id.
bool SidsForwarder::retry(std::uint64_t id) {
  SidsPost* post = find(id);
  if (!post || (post->state != SidsPost::State::refused && post->state != SidsPost::State::failed)) return false;
  requeue(*post);
  recount();
  send_next();
  return true;
}

int SidsForwarder::retry_failed() {
  // Ids first: a slot of postChanged may forward a frame and so move the posts.
  std::vector<std::uint64_t> ids;
  for (const SidsPost& post : posts_) {
    if (post.state == SidsPost::State::refused || post.state == SidsPost::State::failed) ids.push_back(post.id);
  }
  for (const std::uint64_t id : ids) {
    if (SidsPost* post = find(id)) requeue(*post);
  }
  if (!ids.empty()) {
    recount();
    send_next();
  }
  return static_cast<int>(ids.size());
}

// Undoes the count settle added, so counters_.failed counts only posts that are refused or failed
// now. attempts restarts at zero, which gives the post max_attempts fresh tries; it queues behind
// frames that came later.
void SidsForwarder::requeue(SidsPost& post) {
  --counters_.failed;
  post.state = SidsPost::State::queued;
  post.attempts = 0;
  post.http_status = 0;
  post.detail.clear();
  queue_.push_back(post.id);
  emit postChanged(post);
}

// At most one request starts, because setting in_flight_ ends the loop. Ids that have no post are
// popped and skipped. While the retry timer runs, the whole queue waits, not only the post that
// failed.
void SidsForwarder::send_next() {
  while (!in_flight_ && !retry_timer_.isActive() && !queue_.empty()) {
    SidsPost* post = find(queue_.front());
    if (!post) {
      queue_.pop_front();
      continue;
    }
    QNetworkRequest request(settings_.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // Qt 6.4 takes this header as bytes only (a QString is dropped with a warning).
    request.setRawHeader("User-Agent", QByteArray::fromStdString(settings_.station.version));
    // If no data moves for this long, Qt aborts the reply, which then ends with
    // OperationCanceledError and no status; on_finished reports this as no answer.
    request.setTransferTimeout(static_cast<int>(settings_.timeout.count()));
    const std::span<const std::uint8_t> ax25(reinterpret_cast<const std::uint8_t*>(post->frame.constData()),
                                             static_cast<std::size_t>(post->frame.size()));
    const std::string form = sids_form(settings_.station, post->received_ms, ax25);
    QNetworkReply* reply = network_.post(request, QByteArray::fromStdString(form));
    in_flight_ = reply;
    const std::uint64_t id = post->id;
    // The lambda carries the id rather than a pointer to the post, because posts_ may change
    // before the answer arrives; on_finished looks the post up again.
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] { on_finished(reply, id); });
    post->state = SidsPost::State::sending;
    ++post->attempts;
    emit postChanged(*post);
  }
}

// deleteLater keeps the reply readable for the rest of this call. If the post is gone, or is not
// at the front of the queue, no outcome is applied and the queue simply moves on.
void SidsForwarder::on_finished(QNetworkReply* reply, std::uint64_t id) {
  reply->deleteLater();
  in_flight_ = nullptr;
  SidsPost* post = find(id);
  if (!post || queue_.empty() || queue_.front() != id) {
    send_next();
    return;
  }
  // A missing status attribute means there was no HTTP answer; it is stored as 0, which counts as
  // worth trying again.
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  post->http_status = status.isValid() ? status.toInt() : 0;
  if (post->http_status >= 200 && post->http_status < 300) {
    queue_.pop_front();
    backoff_.reset();
    post->detail.clear();
    settle(*post, SidsPost::State::accepted);
  } else if (!worth_trying_again(post->http_status)) {
    queue_.pop_front();
    post->detail = reply_text(*reply);
    settle(*post, SidsPost::State::refused);
  } else {
    if (post->http_status) {
      post->detail = reply_text(*reply);
    } else if (reply->error() == QNetworkReply::OperationCanceledError) {
      post->detail = QStringLiteral("no answer within %1 s")
                         .arg(std::chrono::duration<double>(settings_.timeout).count());
    } else {
      post->detail = reply->errorString();
    }
    // With the default max_attempts of 6, failed attempts 1 to 5 leave the post queued, and the
    // sixth settles it as failed. The pause starts in both cases, so the next post also waits.
    if (post->attempts >= settings_.max_attempts) {
      queue_.pop_front();
      settle(*post, SidsPost::State::failed);
    } else {
      post->state = SidsPost::State::queued;
      emit postChanged(*post);
      recount();
    }
    // The server is down or overloaded: give it time before the next post.
    retry_timer_.start(backoff_.next());
  }
  send_next();
}

// Every outcome other than accepted counts as failed, refused included; requeue subtracts it
// again.
void SidsForwarder::settle(SidsPost& post, SidsPost::State state) {
  post.state = state;
  if (state == SidsPost::State::accepted) {
    ++counters_.accepted;
  } else {
    ++counters_.failed;
  }
  emit postChanged(post);
  forget_old();
  recount();
}

// Erases finished posts from the oldest onward until only settings_.history of them remain,
// stepping over unfinished posts. With a history of 2 and finished posts 1, 3 and 4, only post 1
// goes.
void SidsForwarder::forget_old() {
  std::size_t finished = 0;
  for (const SidsPost& post : posts_) finished += post.finished();
  for (auto at = posts_.begin(); finished > settings_.history && at != posts_.end();) {
    if (at->finished()) {
      at = posts_.erase(at);
      --finished;
    } else {
      ++at;
    }
  }
}

// pending is the length of the queue, which includes the post being sent, since that post stays at
// the front until its answer arrives.
void SidsForwarder::recount() {
  counters_.pending = queue_.size();
  emit countersChanged(counters_);
}

}  // namespace live
