#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtNetwork/QNetworkAddressEntry>

#include <memory>

// Keeps this machine's IPv4 address entries (those with a broadcast address, other than 127.0.0.1, of
// every interface but "docker0") and reports each one that comes or goes, scanning every 10 s.
class IPMonitor : public QObject
{
    Q_OBJECT

public:
    explicit IPMonitor(QObject* parent = nullptr);
    ~IPMonitor() override;

    QList<QNetworkAddressEntry> entries() const;
    // The entries that count, in interface and entry order.
    static QList<QNetworkAddressEntry> scanEntries();

signals:
    void networkEntryAdded(const QNetworkAddressEntry& entry);
    void networkEntryRemoved(const QNetworkAddressEntry& entry);

private:
    class IPMonitorPrivate;
    std::unique_ptr<IPMonitorPrivate> d;
};
