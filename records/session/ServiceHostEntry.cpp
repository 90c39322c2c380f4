#include "records/session/ServiceHostEntry.h"

QList<QHostAddress> ServiceHostEntry::hostAddresses(const QList<ServiceHostEntry>& entries)
{
    QList<QHostAddress> addresses;
    for (const ServiceHostEntry& entry : entries)
        addresses.append(entry.address());
    return addresses;
}
