#pragma once

#include "ingest/schedule/ImportedJob.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QIODevice;

namespace JobImportExport {

// Reads a CSV schedule, one scheduled job per line (a line with an empty Source Name adds an output
// to the job before it), into plain job descriptions, errors that make the file unusable and
// warnings naming the lines left out. No lookups: names stay as written. Any thread, one at a time.
class CSVImporter
{
public:
    // Larger files are refused before a byte is read: the whole file is held in memory.
    static constexpr qint64 maxFileSizeBytes = 16 * 1024 * 1024;

    CSVImporter();
    virtual ~CSVImporter();
    CSVImporter(const CSVImporter&) = delete;
    CSVImporter& operator=(const CSVImporter&) = delete;

    // Opens the device read-only (one already open for reading is read as it is), reads it whole and
    // replaces the results of the last import. False when it cannot be opened, is too large, or
    // lacks required headings (no jobs then); true otherwise, also when every line was rejected.
    bool import(QIODevice* device);

    QStringList errors() const;
    QStringList warnings() const;
    QList<ImportedJob> jobs() const;

private:
    class CSVImporterPrivate;
    std::unique_ptr<CSVImporterPrivate> d;
};

// A time cell tidied for reading as hours:minutes:seconds:frames: "00" before a leading and after a
// trailing ':', every "::" made ":00:", every ';' made ':'.
QString normaliseTime(const QString& text);

} // namespace JobImportExport
