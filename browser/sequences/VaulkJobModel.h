#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QStringList>

#include <memory>

class QMimeData;

// The entries of one restore job, one row each in the job's order: archive status, restore state and
// progress, thumbnail, name, start, end, the backup to restore from and the media space the asset came
// from. Names, points and backups are edited through the job; entries are removed one at a time; drags
// carry interchange files of the clip ranges (with Alt held, an HTML table) and no entry list; drops
// of clips, clip ranges, images, files, sequence entries and log entries add entries, each clip range,
// image or file at most once. Every call reads the job. Main thread.
class VaulkJobModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        StatusColumn = 0,
        ProgressColumn = 1,
        ThumbColumn = 2,
        NameColumn = 3,
        StartColumn = 4,
        EndColumn = 5,
        BackupColumn = 6,
        MediaSpaceColumn = 7,
        ColumnCount = 8
    };
    enum Role {
        // Column 6: the ids of the asset's backup locations (QVariantList of int), in their order.
        BackupLocationIdsRole = Qt::UserRole + 1,
        // Column 6: the texts of the same locations, in the same order.
        BackupLocationTextsRole = Qt::UserRole + 2
    };

    explicit VaulkJobModel(QObject* parent = nullptr);
    ~VaulkJobModel() override;

    // Follows the job's changes from now on (the previous one's no longer) and resets.
    void setJob(const Vaulk::VaulkJobPtr& job);
    Vaulk::VaulkJobPtr job() const;
    bool isReadOnly() const;

    // "Disk" or "Tape" (or the tapes' names) and the local date and time of the backup; the asset's
    // last backup when none is chosen; "N/A" when there is none.
    static QString backupLocationText(const Vaulk::VaulkJobEntry& entry);
    static QString backupLocationText(const Quarn::BackupLocationData& location);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Entries dropped on a row go after it in payload order; elsewhere, at the end.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // Why a dropped entry was refused.
    void error(QString message);

public slots:
    void onEntryAdded(Vaulk::VaulkJobEntry entry, int pos);
    void onEntryRemoved(Vaulk::VaulkJobEntry entry, int pos);

private:
    class VaulkJobModelPrivate;
    std::unique_ptr<VaulkJobModelPrivate> d;
};
