#pragma once

#include <QtCore/QString>

namespace JobImportExport {

// The columns a CSV schedule may hold; the numbers are the columns' own.
enum class CSVField {
    IngestChannel = 0,
    SourceName = 1,
    Codec = 2,
    MediaSpace = 3,
    Directory = 4,
    Chunking = 5,
    ChunkInterval = 6,
    AudioTracks = 7,
    StartTime = 8,
    StopTime = 9,
    Date = 10,
    ClipName = 11,
    Tape = 12,
    Project = 13,
    Scene = 14,
    Take = 15,
    Keywords = 16,
    Relative = 17,
    RouterInput = 18,
    Unknown = 19
};

// The column a heading cell names, compared trimmed and without regard to case; Unknown (with a
// warning log line) for any other heading.
CSVField fieldFromHeading(const QString& heading);
// The column's heading as messages name it ("Source Name"); "Unknown" for Unknown and for numbers
// outside the set.
QString headingOfField(CSVField field);

} // namespace JobImportExport
