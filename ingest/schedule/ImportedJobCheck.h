#pragma once

#include "ingest/schedule/ImportedJob.h"
#include "records/ingest/IngestSource.h"
#include "records/ingest/JobRecord.h"
#include "records/ingest/OutputFormat.h"
#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>

namespace Ingest {

// The channel a scheduled job read from a CSV schedule must fit: what the scheduling page knows of it
// when the job's turn comes.
struct ScheduleChannel
{
    QUuid serverId;
    int channelId = 0;
    QList<Source> sources;
    // The formats the channel can record from a source.
    std::function<QList<OutputFormat>(const Source&)> formatsFor;
    QList<Quarn::MediaSpaceData> mediaSpaces;
    // Dates before it have passed; an undated job runs on it.
    QDate today;
};

// The scheduling page's check of an imported job against its channel, and the record it then asks
// the server to create: sources by display name, output formats by name (or "<wrapper> <name>"),
// media spaces by name, audio tracks the source carries, times of the source's rate, a date not passed.
// Directories a space does not allow fall back to its default one.
class ImportedJobCheck
{
    Q_DECLARE_TR_FUNCTIONS(Ingest::ImportedJobCheck)

public:
    // True with the record to create (its schedule, times and outputs set); false with the reason,
    // one line of the import's error list, in messages.
    static bool toRecord(const JobImportExport::ImportedJob& job, const ScheduleChannel& channel, JobRecord* record,
                         QStringList* messages);
};

} // namespace Ingest
