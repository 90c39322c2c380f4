#pragma once

#include <QtCore/QBitArray>
#include <QtCore/QString>

namespace JobImportExport {

// One output of a scheduled job as a CSV schedule line gives it; names stay as written, the
// scheduling page matches them against the channel.
struct ImportedOutput
{
    QString codec;
    QString mediaSpace; // a media space name
    QString directory; // "..", "./" and "~" already removed
    bool chunking = false;
    int chunkIntervalMinutes = 0;
    // Bit n-1 set for track n; tracks 1 and 2 unless the line names others.
    QBitArray audioTracks = QBitArray(2, true);
};

} // namespace JobImportExport
