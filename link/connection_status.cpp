/*
 * Turns a ConnectionStatus into the one-line text shown to the user, with the address and reason
 * filled in.
 */
#include "link/connection_status.h"

namespace live {

QString ConnectionStatus::text() const {
  switch (phase) {
    case Phase::stopped:
      return QStringLiteral("stopped");
    case Phase::connecting:
      return QStringLiteral("connecting to %1").arg(address);
    case Phase::connected:
      return QStringLiteral("connected to %1").arg(address);
    case Phase::reconnecting: {
      // Rounds up to whole seconds: 1 ms and 1000 ms both give 1 s, and 4001 ms gives 5 s.
      const auto seconds = (retry_in.count() + 999) / 1000;  // never "in 0 s"
      return QStringLiteral("reconnecting to %1 in %2 s (%3)").arg(address).arg(seconds).arg(reason);
    }
  }
  return {};
}

}  // namespace live
