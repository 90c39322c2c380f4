/*
 * Hands the base delegate the model's column numbers once, at construction; the painting itself is
 * left to the base class.
 */
#include "ingest/queue/JobModelItemDelegate.h"

#include "ingest/queue/JobModel.h"

namespace Ingest {

JobModelItemDelegate::JobModelItemDelegate(QObject* parent)
    : Quarn::ModelItemDelegate(parent)
{
    setProgressColumn(JobModel::StatusColumn);
    setThumbnailColumn(JobModel::ThumbnailColumn);
    setShowStatusFlags(false);
}

JobModelItemDelegate::~JobModelItemDelegate() = default;

} // namespace Ingest
