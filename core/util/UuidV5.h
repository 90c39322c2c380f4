#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

// The name-based uuid of version 5 (RFC 4122: SHA-1 over the namespace's 16 bytes in network
// order followed by the name); a text name is taken as UTF-8.
QUuid createUuidV5(const QUuid& nameSpace, const QString& name);
QUuid createUuidV5(const QUuid& nameSpace, const QByteArray& name);
