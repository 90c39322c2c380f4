/*
 * Streams a directory entry as its name and two flags; both operators must keep the same field
 * order.
 */
#include "rpc/ingest/Directory.h"

#include <QtCore/QDataStream>

QDataStream& operator<<(QDataStream& stream, const iingest::Directory& directory)
{
    return stream << directory.name << directory.hasSubdirectories << directory.secondFlag;
}

QDataStream& operator>>(QDataStream& stream, iingest::Directory& directory)
{
    return stream >> directory.name >> directory.hasSubdirectories >> directory.secondFlag;
}
