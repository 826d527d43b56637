#include "link/tnc_address.h"

#include <QUrl>

namespace live {

QString TncAddress::text() const {
  const QString scheme = protocol == TncProtocol::kiss ? QStringLiteral("kiss") : QStringLiteral("agw");
  const QString shown_host = host.contains(u':') ? u'[' + host + u']' : host;  // IPv6
  return scheme + QStringLiteral("://") + shown_host + u':' + QString::number(port);
}

ParsedTncAddress parse_tnc_address(const QString& text) {
  const auto fail = [&](const QString& why) {
    return ParsedTncAddress{std::nullopt, QStringLiteral("%1: %2").arg(text, why)};
  };
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return fail(QStringLiteral("not an address of the form kiss://HOST:PORT or agw://HOST:PORT"));
  TncAddress address;
  if (url.scheme() == QStringLiteral("kiss")) {
    address.protocol = TncProtocol::kiss;
  } else if (url.scheme() == QStringLiteral("agw")) {
    address.protocol = TncProtocol::agw;
  } else {
    return fail(QStringLiteral("the address must start with kiss:// or agw://"));
  }
  address.host = url.host();
  if (address.host.isEmpty()) return fail(QStringLiteral("no host"));
  if (!url.userInfo().isEmpty() || (!url.path().isEmpty() && url.path() != QStringLiteral("/")) ||
      url.hasQuery() || url.hasFragment()) {
    return fail(QStringLiteral("only a host and a port may follow the protocol"));
  }
  const int port = url.port(-1);
  if (port == 0) return fail(QStringLiteral("port 0 is no port"));
  address.port = port > 0 ? static_cast<std::uint16_t>(port)
                          : (address.protocol == TncProtocol::kiss ? kDefaultKissPort : kDefaultAgwPort);
  return {address, {}};
}

}  // namespace live
