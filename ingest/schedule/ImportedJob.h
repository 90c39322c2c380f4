#pragma once

#include "ingest/schedule/ImportedSource.h"
#include "media/time/Timecode.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace JobImportExport {

// One scheduled job read from a CSV schedule, handed to the scheduling page; a plain value that
// refers back to neither the importer nor the file.
struct ImportedJob
{
    int channel = -1; // -1 when the schedule has no Ingest Channel column
    Media::Timecode start; // null when the cell does not read as a time
    Media::Timecode stop;
    QDate date; // null when absent or empty, unless a Relative offset carried the start past midnight
    QList<ImportedSource> sources; // the importer gives exactly one
    QString clipName;
    QString tape;
    QString scene;
    QString take;
    QString project;
    QString keywords;
};

} // namespace JobImportExport

Q_DECLARE_METATYPE(JobImportExport::ImportedJob)
