#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAddressEntry>

namespace Util {

// This machine's IPv4 addresses: every address with a broadcast address, other than 127.0.0.1,
// of every interface but "docker0", in interface and entry order.
QList<QHostAddress> localAddresses();
// The address entries of those addresses, in the same order.
QList<QNetworkAddressEntry> localAddressEntries();

// True when address (in IPv4 or IPv4-mapped IPv6 form) is the IPv4 address of one of this
// machine's interfaces, 127.0.0.1 excepted.
bool isLocalAddress(const QHostAddress& address);

} // namespace Util

// An address text as it is; a host name looked up (blocking). A null address when the lookup
// finds nothing, with error set to "dns lookup failed for host <host>. <reason>".
QHostAddress resolveHostAddress(const QString& host, QString* error = nullptr);
