#pragma once

#include <QtCore/QUuid>
#include <QtCore/QtGlobal>

namespace Cache {

// A byte range of one remote file.
struct Range
{
    QUuid id;
    qint64 offset = 0;
    qint64 length = 0;

    // Limits the range to a file of `size` bytes.
    void clipTo(qint64 size)
    {
        offset = qMin(offset, size);
        length = qMin(length, size - offset);
    }
};

} // namespace Cache
