#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>

namespace Ingest {

class JobModel;

// The scheduling page's view of its job model: without the Thumbnail and Device columns, rows sorted
// by start date and then requested start, and drops allowed on every row. Owns its job model.
class ScheduleProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ScheduleProxyModel(QObject* parent = nullptr);
    ~ScheduleProxyModel() override;

    // Deletes the job model held, takes the new one (null: none), titles it and shows it.
    void setJobModel(JobModel* model);
    JobModel* jobModel() const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QPointer<JobModel> m_jobModel;
};

} // namespace Ingest
