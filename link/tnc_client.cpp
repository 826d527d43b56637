/*
 * Keeps one TCP connection to a TNC and turns its bytes into frameReceived signals, through the
 * KISS deframer or the AGW parser depending on the address's protocol. start() calls connect_now,
 * and the socket's signals then drive on_connected, on_ready_read and connection_lost.
 * connection_lost arms retry_timer_, which calls connect_now again after the backoff's wait.
 * answer_timer_ bounds the TCP connect and, over AGW, the wait for the first answer. drop_socket
 * raises generation_, so a frame loop can tell that a slot stopped or replaced the connection
 * while a frame was being emitted.
 */
#include "link/tnc_client.h"

#include <QTcpSocket>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace live {
namespace {

// A TNC host that vanished without closing the connection (power cut, cable
// pulled) is noticed after about 20 s of silence and 4 unanswered probes
// 5 s apart. Qt only switches keepalive on; the timing is the platform's.
void keep_alive(QTcpSocket& socket) {
  socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef __linux__
  const auto fd = static_cast<int>(socket.socketDescriptor());
  const int idle_s = 20, interval_s = 5, probes = 4;
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle_s, sizeof idle_s);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval_s, sizeof interval_s);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
#endif
}

// A view of the array's bytes without a copy: it is valid only while `bytes` lives unchanged.
std::span<const std::uint8_t> as_bytes(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

std::int64_t system_clock_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TncClient::TncClient(TncAddress address, QObject* parent) : TncClient(std::move(address), Options{}, parent) {}

TncClient::TncClient(TncAddress address, Options options, QObject* parent)
    : QObject(parent),
      address_(std::move(address)),
      options_(std::move(options)),
      backoff_(options_.first_retry, options_.longest_retry),
      kiss_(std::make_unique<KissDeframer>()),
      agw_(std::make_unique<AgwParser>()) {
  // An Options whose clock was left empty gets the system clock, so take() can always call it.
  if (!options_.clock) options_.clock = system_clock_ms;
  status_.address = address_.text();
  retry_timer_.setSingleShot(true);
  answer_timer_.setSingleShot(true);
  // Single-shot timers: each connection loss schedules exactly one new attempt, and each start of
  // answer_timer_ bounds one wait.
  connect(&retry_timer_, &QTimer::timeout, this, &TncClient::connect_now);
  connect(&answer_timer_, &QTimer::timeout, this, &TncClient::on_answer_timeout);
}

TncClient::~TncClient() {
  // drop_socket disconnects the socket's signals before it aborts, so destruction never reaches
  // connection_lost or schedules a retry.
  running_ = false;
  drop_socket();
}

StreamCounters TncClient::counters() const {
  return {connections_, losses_, cut_frames_, kiss_->counters, agw_->counters};
}

void TncClient::start() {
  // A second start() while running does nothing; otherwise the backoff begins again at
  // first_retry.
  if (running_) return;
  running_ = true;
  backoff_.reset();
  connect_now();
}

void TncClient::stop() {
  if (!running_ && !socket_) return;
  running_ = false;
  retry_timer_.stop();
  if (socket_) {
    // If a slot calls stop() while these frames are emitted, that inner call drops the socket. The
    // QPointer then reads null here, and the second set_status emits nothing because the phase is
    // unchanged.
    const QByteArray rest = socket_->readAll();
    if (!rest.isEmpty()) take(rest);  // may end up here again through a slot: then all is done
  }
  drop_socket();
  set_status(ConnectionStatus::Phase::stopped);
}

void TncClient::connect_now() {
  drop_socket();
  if (!running_) return;
  // The parsers are reset so that a partial frame of the old connection never joins the bytes of
  // the new one; the AGW counters are carried over the reset.
  restart(*kiss_);
  const AgwCounters agw_counters = agw_->counters;
  *agw_ = AgwParser{};
  agw_->counters = agw_counters;

  auto* socket = new QTcpSocket(this);
  socket_ = socket;
  connect(socket, &QTcpSocket::connected, this, &TncClient::on_connected);
  connect(socket, &QTcpSocket::readyRead, this, &TncClient::on_ready_read);
  // The lambdas compare against socket_ so that a signal still queued from a replaced socket is
  // ignored.
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
    if (socket == socket_) connection_lost(socket->errorString());
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    if (socket == socket_) connection_lost(QStringLiteral("the TNC closed the connection"));
  });
  set_status(ConnectionStatus::Phase::connecting);
  // Started before connectToHost so it also bounds a TCP connect that hangs; over AGW,
  // on_connected restarts it to bound the wait for the version answer.
  answer_timer_.start(options_.answer_timeout);
  socket->connectToHost(address_.host, address_.port);
}

void TncClient::on_connected() {
  keep_alive(*socket_);
  // KISS has no handshake, so the TCP connection alone counts as connected.
  if (address_.protocol == TncProtocol::kiss) {
    now_connected();
    return;
  }
  // Raw monitoring on ('k' toggles it: sent once per connection), then the
  // version request, whose answer tells that the TNC has read both. Dire
  // Wolf reads a new client's requests only about a second after it connects.
  const auto monitor = agw_request('k');
  const auto version = agw_request('R');
  socket_->write(reinterpret_cast<const char*>(monitor.data()), monitor.size());
  socket_->write(reinterpret_cast<const char*>(version.data()), version.size());
  answer_timer_.start(options_.answer_timeout);
}

void TncClient::now_connected() {
  answer_timer_.stop();
  // After a good connection the next loss waits first_retry again, not the last, longer wait.
  backoff_.reset();
  ++connections_;
  set_status(ConnectionStatus::Phase::connected);
}

void TncClient::on_ready_read() {
  if (socket_) take(socket_->readAll());
}

void TncClient::on_answer_timeout() {
  // With the default 10000 ms the reason reads "no answer from the TNC within 10 s".
  const auto seconds = std::chrono::duration<double>(options_.answer_timeout).count();
  connection_lost(QStringLiteral("no answer from the TNC within %1 s").arg(seconds));
}

bool TncClient::take(const QByteArray& bytes) {
  // Every frame completed by this read arrived now.
  const std::int64_t now = options_.clock();
  return address_.protocol == TncProtocol::kiss ? take_kiss(as_bytes(bytes), now) : take_agw(as_bytes(bytes), now);
}

bool TncClient::take_kiss(std::span<const std::uint8_t> input, std::int64_t now) {
  // If a slot of frameReceived stops or restarts the client, drop_socket raises generation_ and
  // the loop returns false without touching parser state that has since been reset.
  const std::uint64_t generation = generation_;
  while (const auto frame = next_kiss_frame(*kiss_, input)) {
    emit_frame(*frame, now);
    if (generation != generation_) return false;
  }
  return true;
}

bool TncClient::take_agw(std::span<const std::uint8_t> input, std::int64_t now) {
  const std::uint64_t generation = generation_;
  for (;;) {
    const AgwStep step = next_agw_message(*agw_, input);
    // need_more means the input is used up and a message is still incomplete; its bytes wait in
    // agw_ for the next read.
    if (step.status == AgwStatus::need_more) return true;
    if (step.status == AgwStatus::bad_length) {
      // The announced length is read back from the header buffered in the parser. The connection
      // is dropped, so false is returned.
      connection_lost(QStringLiteral("not an AGWPE stream: a message announced %1 data bytes, more than %2")
                          .arg(decode_agw_header(agw_->header).data_length)
                          .arg(kMaxAgwDataBytes));
      return false;
    }
    const auto frame = agw_raw_frame(*agw_, step.message);
    // While connecting, either the answer to the version request ('R') or any raw frame shows that
    // the TNC has read the requests.
    if (status_.phase == ConnectionStatus::Phase::connecting && (step.message.header.kind == 'R' || frame)) {
      now_connected();
      if (generation != generation_) return false;
    }
    if (frame) {
      emit_frame(*frame, now);
      if (generation != generation_) return false;
    }
  }
}

void TncClient::emit_frame(const KissFrame& frame, std::int64_t now) {
  const LiveFrame live(frame.port, now,
                       QByteArray(reinterpret_cast<const char*>(frame.ax25.data()),
                                  static_cast<qsizetype>(frame.ax25.size())));
  emit frameReceived(live);
}

void TncClient::connection_lost(const QString& reason) {
  if (!socket_) return;
  // Frames whose closing byte is already here are delivered, even though the
  // connection is gone: a TNC restart loses nothing it had sent.
  const QByteArray rest = socket_->readAll();
  // A false result means the socket was already dropped inside take(), by a slot or by a bad AGW
  // stream, so this loss has already been handled.
  if (!rest.isEmpty() && !take(rest)) return;  // a slot or the stream itself ended the connection
  // A frame is cut when the KISS deframer is inside a frame, or an AGW header is partly filled, at
  // the moment of loss; it is counted once.
  const bool cut = address_.protocol == TncProtocol::kiss ? inside_frame(*kiss_) : agw_->header_filled > 0;
  if (cut) ++cut_frames_;
  drop_socket();
  ++losses_;
  // After stop() the loss is counted but no retry is scheduled.
  if (!running_) return;
  const auto wait = backoff_.next();
  set_status(ConnectionStatus::Phase::reconnecting, reason, wait);
  retry_timer_.start(wait);
}

void TncClient::drop_socket() {
  answer_timer_.stop();
  if (!socket_) return;
  // Raised for each dropped socket, so the take loops can notice the drop from inside a slot.
  ++generation_;
  QTcpSocket* socket = socket_;
  socket_ = nullptr;
  // Disconnecting first keeps abort()'s own disconnected and error signals from re-entering
  // connection_lost. deleteLater is used because this may run inside one of that socket's slots.
  disconnect(socket, nullptr, this, nullptr);
  socket->abort();
  socket->deleteLater();
}

void TncClient::set_status(ConnectionStatus::Phase phase, const QString& reason,
                           std::chrono::milliseconds retry_in) {
  // Identical statuses are swallowed, so statusChanged fires only on a real change.
  if (status_.phase == phase && status_.reason == reason && status_.retry_in == retry_in) return;
  status_.phase = phase;
  status_.reason = reason;
  status_.retry_in = retry_in;
  emit statusChanged(status_);
}

}  // namespace live
