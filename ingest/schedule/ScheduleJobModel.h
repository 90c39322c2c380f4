#pragma once

#include "ingest/queue/JobModel.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

namespace Ingest {

// The scheduling page's job table: the job model that also takes files dropped on its rows and hands
// their URLs on, changing nothing itself.
class ScheduleJobModel : public JobModel
{
    Q_OBJECT

public:
    explicit ScheduleJobModel(QObject* parent = nullptr);
    ~ScheduleJobModel() override;

    // "text/uri-list" only.
    QStringList mimeTypes() const override;
    // Emits filesDropped with the data's URLs, if any; always false.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void filesDropped(QList<QUrl> files);
};

} // namespace Ingest
