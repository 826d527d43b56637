#pragma once
// Ends a command that runs until it is stopped, cleanly, on SIGINT and
// SIGTERM. The handler only writes the signal's number into a pipe (all that
// is safe there); the event loop reads it through a socket notifier and
// calls `stop` in its own thread, where anything may be done.

#include <QObject>
#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace decode_cli {

class StopSignals : public QObject {
 public:
  // Catches the signals from now until the object is destroyed; the handlers
  // that were there before come back then.
  explicit StopSignals(std::function<void(int signal)> stop);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // False when the pipe could not be made: the signals then act as before.
  bool catching() const noexcept { return notifier_ != nullptr; }

 private:
  void take_signals();

  std::function<void(int)> stop_;
  int pipe_[2] = {-1, -1};
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_terminate_ {};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace decode_cli
