/*
 * Both overloads hand over to Qt; text is encoded first, so it matches the same bytes passed
 * directly.
 */
#include "core/util/UuidV5.h"

QUuid createUuidV5(const QUuid& nameSpace, const QString& name)
{
    return QUuid::createUuidV5(nameSpace, name.toUtf8());
}

QUuid createUuidV5(const QUuid& nameSpace, const QByteArray& name)
{
    return QUuid::createUuidV5(nameSpace, name);
}
