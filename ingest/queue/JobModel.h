#pragma once

#include "ingest/config/RequiredField.h"
#include "ingest/jobs/IngestJob.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <memory>

class QMimeData;

namespace Ingest {

class Server;

// The table behind the ingest job lists: one row per job in thirteen fixed columns, kept current from
// the jobs' own change signals. Jobs that their server records (or that are in progress) stay linked
// to the server's live job, the others are unlinked. The clip name of a configuring job is editable;
// dragged rows leave as text, or as an HTML file with Alt held. Neither sorts nor filters: owners put
// proxies of their own in front. Main thread only; linking and syncing block it.
class JobModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        StatusColumn = 0,
        ThumbnailColumn,
        DateColumn,
        DeviceColumn,
        ClipNameColumn,
        SourceColumn,
        RepeatsColumn,
        StartColumn,
        EndColumn,
        CodecColumn,
        MediaSpaceColumn,
        UserColumn,
        RouterColumn,
        ColumnCount
    };

    explicit JobModel(QObject* parent = nullptr);
    ~JobModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Only a new clip name (edit role, Clip Name column) of a configuring job; true once handed on.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The rows as text, or with Alt held as an HTML file's URL; null when nothing came out. The
    // caller owns the result.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool hasJob(const QUuid& id) const;
    // Null when absent.
    JobPtr job(const QUuid& id) const;
    // Null for an invalid index.
    JobPtr jobAt(const QModelIndex& index) const;
    QList<JobPtr> jobs() const;
    bool hasConfiguringJob() const;

    // The capture template's fields that configuring jobs must fill; no repaint is asked for.
    void setRequiredFields(const QList<RequiredField>& fields);
    QList<RequiredField> requiredFields() const;
    // The heading of the HTML drag export.
    void setTitle(const QString& title);
    QString title() const;

public slots:
    // Lists a job the caller holds, placed by its order; a listed id changes nothing.
    void addJob(JobPtr job);
    // Lists a new job synced from the server; dropped when the sync fails or yields no id.
    void addJob(Server* server, QUuid id);
    // Finds the job by id alone; jobChanged follows the removal once more.
    void removeJob(Server* server, QUuid id);

signals:
    void jobChanged();
    // A job of the list failed at its server since it was listed: its clip name and the server's reason
    // (its error events), empty when the server gave none.
    void jobFailed(QString clipName, QString reason);
    void clipNameChanged(QModelIndex index);

private:
    class JobModelPrivate;
    JobModelPrivate* d;
};

} // namespace Ingest
