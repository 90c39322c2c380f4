/*
 * Translates between heading cells and column numbers through one table, searched in order one way
 * and indexed directly the other. A heading or number without an entry logs a warning and gives an
 * unknown result, so callers must test for that.
 */
#include "ingest/schedule/CSVField.h"

#include "core/text/QuotedPrefix.h"
#include "ingest/IngestLogging.h"

#include <QtCore/QDebug>

namespace JobImportExport {

namespace {

// In column order, so that a column's number indexes its heading.
const char* const scheduleHeadings[]
    = {"Ingest Channel", "Source Name", "Codec",     "Media Space", "Directory",   "Chunking", "Chunk Interval",
       "Audio Tracks",   "Start Time",  "Stop Time", "Date",        "Clip Name",   "Tape",     "Project",
       "Scene",          "Take",        "Keywords",  "Relative",    "Router Input"};
// Equals CSVField::Unknown, 19: a heading appended without its own enumerator would come back as
// Unknown.
constexpr int scheduleHeadingCount = int(sizeof(scheduleHeadings) / sizeof(scheduleHeadings[0]));

} // namespace

CSVField fieldFromHeading(const QString& heading)
{
    const QString wanted = heading.trimmed();
    for (int column = 0; column < scheduleHeadingCount; ++column) {
        if (wanted.compare(QLatin1String(scheduleHeadings[column]), Qt::CaseInsensitive) == 0)
            return CSVField(column);
    }
    qCWarning(Ingest::lcSchedule).noquote() << "CSVImporter: unknown field:" << Core::quotedPrefix(heading);
    return CSVField::Unknown;
}

QString headingOfField(CSVField field)
{
    const int column = int(field);
    // Unknown is one past the last index, 18, so it fails this test and logs the warning too.
    if (column >= 0 && column < scheduleHeadingCount)
        return QLatin1String(scheduleHeadings[column]);
    qCWarning(Ingest::lcSchedule) << "CSVImporter: unknown field:" << column;
    return QStringLiteral("Unknown");
}

} // namespace JobImportExport
