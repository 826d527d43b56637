/*
 * Routes SIGINT and SIGTERM into the event loop: the constructor opens a non-blocking pipe, hands
 * its writing end to the handler, installs the handler and watches the reading end. The destructor
 * removes the notifier before restoring the old handlers and closing the pipe.
 */
#include "app/decode/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace decode_cli {

namespace {

// The pipe's writing end, for the handler; -1 when nothing catches.
volatile std::sig_atomic_t signal_pipe = -1;

extern "C" void on_stop_signal(int signal) {
  // errno is restored after write, because the interrupted code may be reading it.
  const int saved = errno;
  const auto number = static_cast<unsigned char>(signal);
  // A full pipe already holds a stop request: losing this one loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe, &number, 1);
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> stop) : stop_(std::move(stop)) {
  // On failure notifier_ stays null: catching() is false and the destructor does nothing.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signal_pipe = pipe_[1];
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, &previous_interrupt_);
  ::sigaction(SIGTERM, &action, &previous_terminate_);
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &StopSignals::take_signals);
}

StopSignals::~StopSignals() {
  if (!notifier_) return;
  notifier_.reset();
  ::sigaction(SIGINT, &previous_interrupt_, nullptr);
  ::sigaction(SIGTERM, &previous_terminate_, nullptr);
  signal_pipe = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void StopSignals::take_signals() {
  unsigned char numbers[16];
  const ssize_t count = ::read(pipe_[0], numbers, sizeof numbers);
  // One read drains up to 16 queued signal numbers; only the first reaches stop.
  if (count > 0 && stop_) stop_(numbers[0]);
}

}  // namespace decode_cli
