#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

class QDataStream;

namespace iingest {

// One entry of an ingest server's directory listing.
struct Directory
{
    QString name;
    bool hasSubdirectories = false;
    // The server's; carried, not read.
    bool secondFlag = false;
};

} // namespace iingest

QDataStream& operator<<(QDataStream& stream, const iingest::Directory& directory);
QDataStream& operator>>(QDataStream& stream, iingest::Directory& directory);

Q_DECLARE_METATYPE(iingest::Directory)
