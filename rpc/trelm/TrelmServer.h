#pragma once

#include "records/session/ServerInfo.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>

namespace Trelm {

// The list of the cluster's storage servers with their network interfaces, as the admin service gives
// it ("/mountpoints/servers"). Kept for 5000 ms after each fetch, so that the lookups made while one
// view is built cost one request. A failed fetch is an empty list for those 5000 ms too.
class Server : public QObject
{
    Q_OBJECT

public:
    // The one list of the process, made on first use.
    static Server& instance();
    // A list of its own, for tests.
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // The cached list while fresh, else a new fetch made on the caller's thread with the current
    // user's credentials (blocking, bounded by the admin client's time-out).
    QList<Util::ServerInfo> servers();
    // How long a fetch is kept (5000 ms).
    void setRefreshLimitMs(int limitMs);

private:
    class ServerImpl;
    std::unique_ptr<ServerImpl> d;
};

} // namespace Trelm
