#pragma once
// The real Dire Wolf (Debian package direwolf) as the test's TNC: a sound
// modem that reads raw 16-bit little-endian mono samples at 48 kHz from its
// standard input and serves what it decodes over KISS-TCP and AGWPE on
// loopback ports chosen free for each run. Closing its input ends it.

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/link/event_loop.h"
#include "tests/platform/temp_dir.h"

namespace link_test {

// What a test says when the TNC does not start: it fails, never skips.
inline constexpr char kDireWolfMissing[] =
    "Dire Wolf could not be started: install the Debian package direwolf (./run does)";

struct DireWolfPorts {
  quint16 kiss = 0;
  quint16 agw = 0;
};

// Two ports nothing listens on. Dire Wolf takes only 1024-49151 (outside it,
// it silently serves on 8001); below 32768 the system hands out no ports of
// its own, so none is taken by a client meanwhile.
inline DireWolfPorts free_ports() {
  const auto is_free = [](quint16 port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
  };
  DireWolfPorts ports;
  while (!ports.kiss || !ports.agw) {
    const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32000));
    if (port == ports.kiss || !is_free(port)) continue;
    (ports.kiss ? ports.agw : ports.kiss) = port;
  }
  return ports;
}

class DireWolf {
 public:
  DireWolf(const test_support::TempDir& dir, int modem, DireWolfPorts ports)
      : config_(dir.file("direwolf-" + std::to_string(ports.kiss) + ".conf")),
        log_(dir.file("direwolf-" + std::to_string(ports.kiss) + ".log")),
        modem_(modem),
        ports_(ports) {}
  ~DireWolf() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // Starts it and waits until its KISS port takes connections. False when it
  // cannot be started (not installed) or does not listen: see log().
  bool start() {
    QFile config(QString::fromStdString(config_));
    if (!config.open(QIODevice::WriteOnly)) return false;
    config.write(QStringLiteral("ADEVICE stdin null\nARATE 48000\nACHANNELS 1\nCHANNEL 0\nMYCALL N0CALL\n"
                                "MODEM %1\nKISSPORT %2\nAGWPORT %3\n")
                     .arg(modem_)
                     .arg(ports_.kiss)
                     .arg(ports_.agw)
                     .toUtf8());
    config.close();
    process_.setStandardOutputFile(QString::fromStdString(log_));
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("direwolf"),
                   {QStringLiteral("-c"), QString::fromStdString(config_), QStringLiteral("-t"), QStringLiteral("0"),
                    QStringLiteral("-q"), QStringLiteral("hd"), QStringLiteral("-")});
    if (!process_.waitForStarted(10000)) return false;
    return wait_until([&] {
      if (process_.state() == QProcess::NotRunning) return true;
      QTcpSocket probe;
      probe.connectToHost(QHostAddress::LocalHost, ports_.kiss);
      return probe.waitForConnected(100);
    }) && process_.state() == QProcess::Running;
  }

  // Hands samples to its standard input; the pipe paces them.
  void feed(const std::vector<std::int16_t>& samples) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(2 * samples.size()));
    for (const std::int16_t sample : samples) {
      const auto value = static_cast<std::uint16_t>(sample);
      bytes.append(static_cast<char>(value & 0xFF));
      bytes.append(static_cast<char>(value >> 8));
    }
    process_.write(bytes);
  }
  bool fed() {
    return wait_until([&] { return process_.bytesToWrite() == 0; });
  }

  // Closes its input; its exit code once it has ended, -1 when it did not.
  int finish() {
    fed();
    process_.closeWriteChannel();
    if (!wait_until([&] { return process_.state() == QProcess::NotRunning; })) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  std::string log() const { return test_support::read_file(log_); }
  const DireWolfPorts& ports() const { return ports_; }

 private:
  std::string config_;
  std::string log_;
  int modem_;
  DireWolfPorts ports_;
  QProcess process_;
};

}  // namespace link_test
