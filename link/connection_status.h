#pragma once
// The state of the connection to the TNC, as it is shown to the user.

#include <QMetaType>
#include <QString>
#include <chrono>

namespace live {

struct ConnectionStatus {
  enum class Phase {
    stopped,       // not started, or stopped on purpose
    connecting,    // connecting, or connected and waiting for the TNC's first answer
    connected,     // frames flow
    reconnecting,  // the connection failed or was lost; the next attempt is due in retry_in
  };
  Phase phase = Phase::stopped;
  QString address;  // e.g. "kiss://localhost:8001"
  QString reason;   // why the connection failed or ended (reconnecting only)
  std::chrono::milliseconds retry_in{0};

  // "connecting to kiss://localhost:8001", "connected to ...",
  // "reconnecting in 4 s (Connection refused)", "stopped".
  QString text() const;
};

}  // namespace live

Q_DECLARE_METATYPE(live::ConnectionStatus)
