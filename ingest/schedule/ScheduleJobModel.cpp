/*
 * Takes file URLs dropped on the schedule table and hands them on by signal, leaving the job rows
 * as they are.
 */
#include "ingest/schedule/ScheduleJobModel.h"

#include "ingest/IngestLogging.h"

#include <QtCore/QMimeData>

namespace Ingest {

ScheduleJobModel::ScheduleJobModel(QObject* parent)
    : JobModel(parent)
{}

ScheduleJobModel::~ScheduleJobModel() = default;

QStringList ScheduleJobModel::mimeTypes() const
{
    qCDebug(lcSchedule) << "mime types";
    return {QStringLiteral("text/uri-list")};
}

bool ScheduleJobModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    qCDebug(lcSchedule) << "dropMimeData:" << data;
    if (data && data->hasUrls())
        emit filesDropped(data->urls());
    // False tells the view that nothing was taken in as rows.
    return false;
}

} // namespace Ingest
