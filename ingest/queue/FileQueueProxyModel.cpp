/*
 * Filters columns and widens the item flags between the job table and its view, and controls the
 * lifetime of the job model behind it.
 */
#include "ingest/queue/FileQueueProxyModel.h"

#include "ingest/queue/FileQueueJobModel.h"

namespace Ingest {

FileQueueProxyModel::FileQueueProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{}

FileQueueProxyModel::~FileQueueProxyModel()
{
    // The QPointer is null if the model was already destroyed elsewhere, and deleting null does
    // nothing.
    delete m_jobModel.data();
}

void FileQueueProxyModel::setJobModel(FileQueueJobModel* model)
{
    FileQueueJobModel* previous = m_jobModel.data();
    m_jobModel = model;
    if (model)
        model->setTitle(tr("File Ingest Job Queue"));
    setSourceModel(model);
    // Deleted only after the proxy has let go of it; setting the same model again keeps it alive.
    if (previous != model)
        delete previous;
}

FileQueueJobModel* FileQueueProxyModel::jobModel() const
{
    return m_jobModel.data();
}

Qt::ItemFlags FileQueueProxyModel::flags(const QModelIndex& index) const
{
    // Below the rows only dropping makes sense: the empty table takes drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QSortFilterProxyModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool FileQueueProxyModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    // Filtering shifts the later columns, so view indexes need mapToSource before JobModel's
    // column numbers apply.
    return sourceColumn != JobModel::DateColumn && sourceColumn != JobModel::SourceColumn
        && sourceColumn != JobModel::RepeatsColumn;
}

} // namespace Ingest
