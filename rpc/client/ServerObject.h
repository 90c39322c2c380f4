#pragma once

#include "core/util/Version.h"
#include "rpc/client/ClientObject.h"

#include <QtCore/QString>

namespace QRPC {

// The client end of a server's own object: every server answers methods 0 to 3 alike, its ping and
// its version, build and release, before the methods of its interface.
class ServerObject : public ClientObject
{
    Q_OBJECT

    // The methods by their numbers on the wire.
    enum class Method : qint32 {
        PingServer = 0,
        Version = 1,
        Build = 2,
        Release = 3,
    };

public:
    using ClientObject::ClientObject;

public slots:
    void pingServer() override;
    Version version();
    QString build();
    Version release();
};

} // namespace QRPC
