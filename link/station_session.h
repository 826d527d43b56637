#pragma once
// One listening session of the station: the TNC client, the recording and
// the SatNOGS forwarding tied together. Every frame is first recorded (written
// to the operating system before the next frame is taken), then announced,
// then queued for forwarding, so that nothing the network does can delay the
// recording. Used by the headless listener and by the station window.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "link/connection_status.h"
#include "link/live_frame.h"
#include "link/protocol/kiss_recorder.h"
#include "link/sids_forwarder.h"
#include "link/tnc_client.h"

namespace live {

// Whether a frame is one to share: by default the satellite's own frames
// (the first five letters of the AX.25 source address are TAPIR).
using ForwardFilter = std::function<bool(std::span<const std::uint8_t> ax25)>;
bool is_satellite_ax25(std::span<const std::uint8_t> ax25);

struct StationSettings {
  TncAddress tnc;
  TncClient::Options client;
  QString record_path;              // empty: nothing is recorded
  std::optional<SidsSettings> sids; // empty: nothing is forwarded
  ForwardFilter forward_filter = is_satellite_ax25;
};

struct SessionCounters {
  std::uint64_t frames = 0;             // received in this session
  std::uint64_t recorded = 0;
  std::uint64_t recording_failures = 0;
  SidsCounters forwarding;
  StreamCounters stream;
};

class StationSession : public QObject {
  Q_OBJECT

 public:
  explicit StationSession(StationSettings settings, QObject* parent = nullptr);
  ~StationSession() override;

  // Opens the recording, if any, and starts listening. Returns the error text
  // when the recording cannot be opened; nothing is started then.
  std::optional<QString> start();
  // Stops listening and closes the recording. Forwarding goes on with what is queued.
  void stop();

  const StationSettings& settings() const noexcept { return settings_; }
  const ConnectionStatus& status() const noexcept { return client_->status(); }
  SessionCounters counters() const;
  TncClient& client() noexcept { return *client_; }
  const KissRecorder& recorder() const noexcept { return recorder_; }
  SidsForwarder* forwarder() noexcept { return forwarder_.get(); }  // null without SiDS settings

 signals:
  // A frame was received (and recorded, when recording).
  void frameReceived(const live::LiveFrame& frame);
  void statusChanged(const live::ConnectionStatus& status);
  void countersChanged(const live::SessionCounters& counters);
  // A record could not be written (a full disk); reception goes on. Said once
  // when the recording starts failing, and again whenever the reason changes.
  void recordingFailed(const QString& error);
  // A forwarding post changed state; post.finished() tells when it has its outcome.
  void postChanged(const live::SidsPost& post);

 private:
  void on_frame(const LiveFrame& frame);

  StationSettings settings_;
  std::unique_ptr<TncClient> client_;
  std::unique_ptr<SidsForwarder> forwarder_;
  KissRecorder recorder_;
  std::uint64_t frames_ = 0;
  std::optional<std::string> last_recording_error_;
};

}  // namespace live

Q_DECLARE_METATYPE(live::SessionCounters)
