#pragma once
// A TNC on a loopback port that sends its stream, KISS-framed frames, to
// whoever connects: enough for a station window to listen to.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

namespace station_test {

class ScriptedTnc {
 public:
  explicit ScriptedTnc(QByteArray stream) : stream_(std::move(stream)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      socket->write(stream_);
      socket->flush();
    });
  }
  QString address() const { return QStringLiteral("kiss://127.0.0.1:%1").arg(server_.serverPort()); }

 private:
  QByteArray stream_;
  QTcpServer server_;
};

}  // namespace station_test
