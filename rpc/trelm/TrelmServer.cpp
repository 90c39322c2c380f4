/*
 * Answers from the cached list while it is fresh, and otherwise fetches on the calling thread and
 * restarts the clock. No lock guards this state, so one instance must not be used from two threads
 * at once.
 */
#include "rpc/trelm/TrelmServer.h"

#include "assets/user/CurrentUser.h"
#include "rpc/RpcLogging.h"
#include "services/admin/AdminJSONClient.h"

#include <QtCore/QElapsedTimer>

namespace Trelm {

class Server::ServerImpl
{
public:
    bool valid = false;
    int refreshLimitMs = 5000;
    QElapsedTimer refreshClock;
    QList<Util::ServerInfo> servers;
};

Server& Server::instance()
{
    static Server* server = new Server();
    return *server;
}

Server::Server(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<ServerImpl>())
{}

Server::~Server() = default;

QList<Util::ServerInfo> Server::servers()
{
    // valid is tested first because the clock has no meaningful time before its first start. At
    // the default limit an age of 5000 ms still counts as fresh, 5001 does not.
    if (d->valid && d->refreshClock.elapsed() <= d->refreshLimitMs)
        return d->servers;
    const QList<Util::ServerInfo> fetched
        = Admin::JSONClient(Assets::CurrentUser::credentials()).getMountPointServers();
    qCDebug(lcRpcStorage) << "Trelm::Server::servers: fetched" << fetched.size();
    d->valid = true;
    d->servers = fetched;
    // Started after the reply, so the request's own duration does not shorten the list's life.
    d->refreshClock.start();
    return fetched;
}

void Server::setRefreshLimitMs(int limitMs)
{
    d->refreshLimitMs = limitMs;
}

} // namespace Trelm
