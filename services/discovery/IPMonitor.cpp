/*
 * Polls the machine's address entries with a timer and turns the difference between two scans into
 * signals. The first scan happens during construction and emits nothing, so a user reads entries()
 * for the start and follows the signals from there.
 */
#include "services/discovery/IPMonitor.h"

#include "core/network/HostAddresses.h"

#include <QtCore/QTimer>

class IPMonitor::IPMonitorPrivate
{
public:
    explicit IPMonitorPrivate(IPMonitor* owner)
        : entries(IPMonitor::scanEntries())
        , q(owner)
    {
        // The timer is a member as well as a child. It is destroyed with d, before QObject's
        // destructor deletes the remaining children, so it is not deleted twice.
        timer.setParent(owner);
        QObject::connect(&timer, &QTimer::timeout, owner, [this] { checkIps(); });
        timer.start(10000);
    }

    QList<QNetworkAddressEntry> entries;
    QTimer timer;
    IPMonitor* q;

    void checkIps()
    {
        const QList<QNetworkAddressEntry> old = entries;
        // The list is replaced before the signals go out, so a slot that calls entries() sees the
        // new state. Removals are reported before additions.
        entries = IPMonitor::scanEntries();
        for (const QNetworkAddressEntry& entry : old) {
            if (!entries.contains(entry))
                emit q->networkEntryRemoved(entry);
        }
        for (const QNetworkAddressEntry& entry : qAsConst(entries)) {
            if (!old.contains(entry))
                emit q->networkEntryAdded(entry);
        }
    }
};

IPMonitor::IPMonitor(QObject* parent)
    : QObject(parent)
{
    // Queued connections need the type registered to copy the signals' argument.
    qRegisterMetaType<QNetworkAddressEntry>("QNetworkAddressEntry");
    d = std::make_unique<IPMonitorPrivate>(this);
}

IPMonitor::~IPMonitor() = default;

QList<QNetworkAddressEntry> IPMonitor::entries() const
{
    return d->entries;
}

QList<QNetworkAddressEntry> IPMonitor::scanEntries()
{
    return Util::localAddressEntries();
}
