#pragma once

#include "records/mediaspace/MediaSpaceData.h"
#include "records/session/ServerInfo.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class SystemMessageHandler;

namespace Vaulk {
class Server;
}

namespace AssetDelete {

// What a deletion asks of the world besides the database and the metadata service. A field left
// empty stands for the process-wide one: the archive proxy, the "quarn_system_messages" dispatcher,
// the storage server's media spaces, the logged-in user's "delete_all_files" feature, a modal message
// box for failures and the Trelm server's list.
struct Peers
{
    Vaulk::Server* vaulk = nullptr;
    SystemMessageHandler* messages = nullptr;
    std::function<QList<Quarn::MediaSpaceData>()> mediaSpaces;
    std::function<bool()> mayDeleteAllFiles;
    std::function<void(const QString&)> reportFailure;
    // The cluster's servers with their interfaces (the Trelm list).
    std::function<QList<Util::ServerInfo>()> mountPointServers;
    // Asks the user to confirm the summary; a modal question box by default.
    std::function<bool(const QString&)> confirm;
};

// Replaces the peers for the rest of the process (tests and tools); main thread only.
void setPeers(const Peers& peers);

Vaulk::Server& vaulkServer();
SystemMessageHandler& systemMessages();
QList<Quarn::MediaSpaceData> mediaSpaces();
bool mayDeleteAllFiles();
void reportFailure(const QString& text);
QList<Util::ServerInfo> mountPointServers();
bool confirm(const QString& summary);

} // namespace AssetDelete
