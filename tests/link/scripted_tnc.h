#pragma once
// A TNC of the test's own on a loopback port, for the faults that a real one
// does not make on demand: it sends exactly the bytes it is told, in the
// pieces it is told, drops the connection where it is told, goes away and
// comes back on the same port.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <string_view>

#include "tests/link/event_loop.h"

namespace link_test {

class ScriptedTnc {
 public:
  ScriptedTnc() {
    application();
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        if (client_) client_->deleteLater();
        client_ = socket;
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { received_ += socket->readAll(); });
      }
    });
    listen(0);
  }

  // Listens on `port` (0: a free one) of 127.0.0.1.
  bool listen(quint16 port) {
    if (!server_.listen(QHostAddress::LocalHost, port)) return false;
    port_ = server_.serverPort();
    return true;
  }
  quint16 port() const { return port_; }
  int connections() const { return connections_; }
  bool has_client() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
  bool wait_for_client() { return wait_until([this] { return has_client(); }); }
  // What clients have sent.
  const QByteArray& received() const { return received_; }

  // Sends `bytes` in pieces of `chunk` bytes (0: all at once), each handed to
  // the network on its own.
  void send(std::string_view bytes, std::size_t chunk = 0) {
    if (!client_) return;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t size = chunk ? std::min(chunk, bytes.size() - at) : bytes.size();
      client_->write(bytes.data() + at, static_cast<qint64>(size));
      client_->flush();
      at += size;
    }
    wait_until([this] { return !client_ || client_->bytesToWrite() == 0; });
  }

  // Closes the connection at once (the client sees the TCP close).
  void drop_client() {
    if (!client_) return;
    client_->flush();
    client_->disconnectFromHost();
    client_ = nullptr;
  }

  // Goes away as a TNC that was stopped: no listening, no connection.
  void stop() {
    drop_client();
    server_.close();
  }

 private:
  QTcpServer server_;
  QPointer<QTcpSocket> client_;
  quint16 port_ = 0;
  int connections_ = 0;
  QByteArray received_;
};

}  // namespace link_test
