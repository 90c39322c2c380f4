#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUuid>

#include <memory>

class SystemMessageHandler;

namespace Admin {
class Server;
}

namespace Ingest {

class Server;

// The process's ingest server proxies: one per server address that the admin server names (and, in
// automatic network mode, that discovery finds), kept until shutdown. Switches their following on and
// off together, merges their signals, and tracks the clips ingest servers report as capturing from the
// system messages. Main thread only.
class Servers : public QObject
{
    Q_OBJECT

public:
    // The set of the admin session and the system messages of "quarn_system_messages".
    static Servers& instance();
    // A set over a session and a dispatcher of the caller's (either may be null), which outlive it.
    Servers(Admin::Server* session, SystemMessageHandler* dispatcher, QObject* parent = nullptr);
    ~Servers() override;

    QList<Ingest::Server*> servers() const;
    // The first proxy whose id is that id; null for a null id or none.
    Ingest::Server* server(const QUuid& id) const;
    void setMonitoringEnabled(bool enabled);
    // Shuts down and deletes every proxy.
    void shutdown();

    // Handles "ingest:capture:clips" and "captures:changed"; false for any other subject.
    bool handleMessage(const QString& subject, const QVariant& payload);
    // How long a server's capture report counts after it came, when no other follows (10000 ms).
    void setCaptureReportLifeMs(int lifeMs);

public slots:
    // Adds proxies for the admin server's ingest servers.
    void refresh();

signals:
    void serversChanged();
    void recordingJobsChanged();

private:
    class ServersImpl;
    // A child of this object.
    ServersImpl* d;
};

} // namespace Ingest
