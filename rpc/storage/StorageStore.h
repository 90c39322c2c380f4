#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QList>
#include <QtCore/QMutex>

namespace Storage {

// What the storage server's background operations write: the media spaces last fetched, under a lock
// that the server's readers share.
class Store
{
public:
    virtual ~Store() = default;

    mutable QMutex lock;
    QList<Quarn::MediaSpaceData> fetched;
};

} // namespace Storage
