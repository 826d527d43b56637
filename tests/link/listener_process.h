#pragma once
// tapir1-decode --listen run as a program, as a user runs it: its standard
// output is read as it comes, and the moment each of its lines arrived is
// kept on the test's clock.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>
#include <vector>

#include "tests/link/event_loop.h"

namespace link_test {

class Listener {
 public:
  // `clock` times the lines: the test's own, so that they compare with its events.
  Listener(const QStringList& arguments, const QElapsedTimer& clock) : clock_(clock) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process_.setProcessEnvironment(environment);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
      const QByteArray bytes = process_.readAllStandardOutput();
      out_ += bytes.toStdString();
      for (const char c : bytes) {
        if (c == '\n') line_times_.push_back(clock_.elapsed());
      }
    });
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { err_ += process_.readAllStandardError().toStdString(); });
    process_.start(QStringLiteral(TAPIR1_DECODE), QStringList{QStringLiteral("--listen")} + arguments);
    process_.waitForStarted(10000);
  }
  ~Listener() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // When each complete line of the output arrived, in ms on the test's clock.
  const std::vector<qint64>& line_times() const { return line_times_; }
  std::size_t lines() const { return line_times_.size(); }
  // How often the status on standard error has said `text`.
  std::size_t said(const std::string& text) const {
    std::size_t count = 0;
    for (auto at = err_.find(text); at != std::string::npos; at = err_.find(text, at + 1)) ++count;
    return count;
  }

  // Ends it with SIGTERM (or SIGKILL); its exit code, -1 when it did not exit normally.
  int stop(bool kill = false) {
    kill ? process_.kill() : process_.terminate();
    if (!wait_until([&] { return process_.state() == QProcess::NotRunning; })) return -1;
    out_ += process_.readAllStandardOutput().toStdString();
    err_ += process_.readAllStandardError().toStdString();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

 private:
  const QElapsedTimer& clock_;
  QProcess process_;
  std::string out_;
  std::string err_;
  std::vector<qint64> line_times_;
};

// The batch decoder run on files; its standard output.
inline std::string decode_files(const QStringList& arguments, int* status = nullptr) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(TAPIR1_DECODE), arguments);
  process.waitForFinished(20000);
  if (status) *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAllStandardOutput().toStdString();
}

}  // namespace link_test
