#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>

namespace Ingest {

class FileQueueJobModel;

// The queue's view of its job table: hides the Date, Source and Repeats columns and lets drops land
// anywhere, the empty table included. Owns the job model it shows.
class FileQueueProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FileQueueProxyModel(QObject* parent = nullptr);
    ~FileQueueProxyModel() override;

    // Deletes the previous job model, titles the new one and shows it; takes it over.
    void setJobModel(FileQueueJobModel* model);
    FileQueueJobModel* jobModel() const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    QPointer<FileQueueJobModel> m_jobModel;
};

} // namespace Ingest
