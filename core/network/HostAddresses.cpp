#include "core/network/HostAddresses.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtNetwork/QHostInfo>
#include <QtNetwork/QNetworkInterface>

namespace {

bool isUsableEntry(const QNetworkAddressEntry& entry)
{
    return !entry.broadcast().isNull() && entry.ip() != QHostAddress(QHostAddress::LocalHost);
}

} // namespace

QList<QNetworkAddressEntry> Util::localAddressEntries()
{
    QList<QNetworkAddressEntry> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        if (interface.name() == QLatin1String("docker0"))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (isUsableEntry(entry))
                result.append(entry);
        }
    }
    return result;
}

QList<QHostAddress> Util::localAddresses()
{
    QList<QHostAddress> addresses;
    const QList<QNetworkAddressEntry> entries = localAddressEntries();
    for (const QNetworkAddressEntry& entry : entries)
        addresses.append(entry.ip());
    return addresses;
}

bool Util::isLocalAddress(const QHostAddress& address)
{
    if (address.isNull())
        return false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            if (isUsableEntry(entry) && entry.ip().isEqual(address, QHostAddress::TolerantConversion))
                return true;
        }
    }
    return false;
}

QHostAddress resolveHostAddress(const QString& host, QString* error)
{
    const QHostAddress literal(host.trimmed());
    if (!literal.isNull())
        return literal;
    const QHostInfo info = QHostInfo::fromName(host.trimmed());
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty())
        return info.addresses().constFirst();
    const QString message = QStringLiteral("dns lookup failed for host %1. %2").arg(host, info.errorString());
    qCWarning(Core::lcNetwork).noquote() << "resolveHostAddress:" << message;
    if (error)
        *error = message;
    return {};
}
