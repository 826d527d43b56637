/*
 * Ties a TNC client, a KISS recorder and an optional SiDS forwarder into one session and passes
 * each received frame through them. The constructor wires the client's frames to on_frame and
 * relays status and forwarder signals, re-emitting the combined counters each time. start opens
 * the recording before the client starts, so a file that cannot be opened means nothing starts.
 */
#include "link/station_session.h"

#include "capture/capture_reader.h"

namespace live {

bool is_satellite_ax25(std::span<const std::uint8_t> ax25) {
  return capture::is_satellite_frame(ax25);  // the capture reader's rule
}

StationSession::StationSession(StationSettings settings, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      client_(std::make_unique<TncClient>(settings_.tnc, settings_.client)) {
  // The forwarder exists only with SiDS settings; otherwise forwarder_ stays null, and both
  // counters and on_frame check for that.
  if (settings_.sids) {
    forwarder_ = std::make_unique<SidsForwarder>(*settings_.sids);
    connect(forwarder_.get(), &SidsForwarder::postChanged, this, &StationSession::postChanged);
    connect(forwarder_.get(), &SidsForwarder::countersChanged, this,
            [this] { emit countersChanged(counters()); });
  }
  connect(client_.get(), &TncClient::frameReceived, this, &StationSession::on_frame);
  connect(client_.get(), &TncClient::statusChanged, this, [this](const ConnectionStatus& status) {
    emit statusChanged(status);
    emit countersChanged(counters());
  });
}

StationSession::~StationSession() = default;

// A recording that is already open is not opened again, so a second start keeps appending to the
// same file, while a start after stop reopens it.
std::optional<QString> StationSession::start() {
  if (!settings_.record_path.isEmpty() && !recorder_.is_open()) {
    if (auto error = recorder_.open(settings_.record_path.toStdString())) return QString::fromStdString(*error);
  }
  client_->start();
  return std::nullopt;
}

void StationSession::stop() {
  client_->stop();
  recorder_.close();
}

SessionCounters StationSession::counters() const {
  SessionCounters counters;
  counters.frames = frames_;
  counters.recorded = recorder_.records();
  counters.recording_failures = recorder_.failures();
  if (forwarder_) counters.forwarding = forwarder_->counters();
  counters.stream = client_->counters();
  return counters;
}

// An error is reported only when its text differs from the last one. A successful append clears
// it, so a later failure is reported again even with the same text. The filter is consulted only
// when there is a forwarder, and an empty filter forwards every frame.
void StationSession::on_frame(const LiveFrame& frame) {
  ++frames_;
  if (recorder_.is_open()) {
    if (auto error = recorder_.append(frame.received_ms(), frame.ax25())) {
      if (error != last_recording_error_) {
        last_recording_error_ = error;
        emit recordingFailed(QString::fromStdString(*error));
      }
    } else {
      last_recording_error_.reset();
    }
  }
  emit frameReceived(frame);
  if (forwarder_ && (!settings_.forward_filter || settings_.forward_filter(frame.ax25()))) {
    forwarder_->forward(frame);
  }
  emit countersChanged(counters());
}

}  // namespace live
