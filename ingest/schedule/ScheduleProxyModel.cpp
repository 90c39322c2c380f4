#include "ingest/schedule/ScheduleProxyModel.h"

#include "ingest/queue/JobModel.h"
#include "media/time/Timecode.h"
#include "records/ingest/IngestEnums.h"

#include <QtCore/QDate>

namespace Ingest {

namespace {

// The date the Date column sorts by, as the job model gives it: unscheduled jobs count as today's.
QDate scheduleSortDate(const Job& job)
{
    return job.type() == JobTypeScheduled ? job.startDate() : QDate::currentDate();
}

} // namespace

ScheduleProxyModel::ScheduleProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{}

ScheduleProxyModel::~ScheduleProxyModel()
{
    setJobModel(nullptr);
}

void ScheduleProxyModel::setJobModel(JobModel* model)
{
    JobModel* old = m_jobModel;
    m_jobModel = model;
    if (model)
        model->setTitle(tr("Scheduled Ingest Job Queue"));
    setSourceModel(model);
    delete old;
}

JobModel* ScheduleProxyModel::jobModel() const
{
    return m_jobModel;
}

Qt::ItemFlags ScheduleProxyModel::flags(const QModelIndex& index) const
{
    return QSortFilterProxyModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool ScheduleProxyModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    return sourceColumn != JobModel::ThumbnailColumn && sourceColumn != JobModel::DeviceColumn;
}

bool ScheduleProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The Date column straight from the jobs: every insertion sorts, and values wrapped in variants
    // (a timecode is allocated) made most of the cost of filling a long table.
    const JobModel* model = m_jobModel.data();
    if (model && left.model() == model && left.column() == JobModel::DateColumn) {
        const JobPtr leftJob = model->jobAt(left);
        const JobPtr rightJob = model->jobAt(right);
        if (leftJob && rightJob) {
            const QDate leftDate = scheduleSortDate(*leftJob);
            const QDate rightDate = scheduleSortDate(*rightJob);
            if (leftDate != rightDate)
                return leftDate < rightDate;
            return leftJob->requestedStartTimecode().toFrameCount() < rightJob->requestedStartTimecode().toFrameCount();
        }
    }
    const QVariant leftValue = left.data(Qt::UserRole);
    if (leftValue.userType() != QMetaType::QDate)
        return QSortFilterProxyModel::lessThan(left, right);
    const QDate leftDate = leftValue.toDate();
    const QDate rightDate = right.data(Qt::UserRole).toDate();
    if (leftDate != rightDate)
        return leftDate < rightDate;
    return left.data(Qt::UserRole + 1).value<Media::Timecode>().toFrameCount()
        < right.data(Qt::UserRole + 1).value<Media::Timecode>().toFrameCount();
}

} // namespace Ingest
