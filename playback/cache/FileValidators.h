#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace Cache {

// What a files server says about one file, to tell whether cached blocks still belong to it: its size
// (-1 unknown) and its Last-Modified text (empty when the server sends none).
struct FileValidators
{
    qint64 size = -1;
    QByteArray lastModified;

    // Whether blocks recorded under `recorded` may serve the file the server now describes with these.
    // An unknown size never matches; Last-Modified counts when both sides have one.
    bool confirm(const FileValidators& recorded) const
    {
        if (size < 0 || recorded.size != size)
            return false;
        return lastModified.isEmpty() || recorded.lastModified.isEmpty() || lastModified == recorded.lastModified;
    }
};

} // namespace Cache
