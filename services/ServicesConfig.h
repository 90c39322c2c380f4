#pragma once

#include "core/util/Version.h"

#include <QtCore/QString>

// The constants that the service clients, the sessions and discovery share.
namespace Services {

// The user name of the AMQP connection; its password is a setting (amqpPassword()).
inline const QString amqpUserName = QStringLiteral("quarn");
// The API version segment that gateway paths carry after "/api/".
inline const QString gatewayApiVersion = QStringLiteral("v2");
// The content type of a serialised QVariant body.
inline const QString qvariantContentType = QStringLiteral("application/x-qvariant");
// The content type of the Consul client's request bodies.
inline const QString consulContentType = QStringLiteral("application/json");

// The interface versions the binary-RPC connections are built against.
inline Version adminServerInterfaceVersion()
{
    return Version(3, 2, 1);
}
inline Version ingestServerInterfaceVersion()
{
    return Version(3, 3, 3);
}
inline Version vaulkServerInterfaceVersion()
{
    return Version(3, 0, 1);
}

// The pieces of a client package version's text form.
inline const QString packageVersionDateFormat = QStringLiteral("yyyyMMdd");
inline const QString packageVersionTimeFormat = QStringLiteral("hhmmss");
inline const QString packageVersionSeparator = QStringLiteral(".");

} // namespace Services
