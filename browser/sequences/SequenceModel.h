#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/sequence/SequenceEntry.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QModelIndexList>
#include <QtCore/QStringList>

#include <memory>

class QMimeData;

// The entries of one sequence, one row each in the sequence's order: number, thumbnail, name, in, out,
// duration and comment. Names, times and comments are edited through the sequence; entries are
// removed one at a time; drags carry the entries as an entry list and as interchange files (with Alt
// held, as an HTML table); drops of clips, clip ranges, entry lists and log entries insert entries,
// and entries of this sequence dropped on it move unless Control is held. The model keeps no copy:
// every call reads the sequence. Main thread.
class SequenceModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NumberColumn = 0,
        ThumbColumn = 1,
        NameColumn = 2,
        InColumn = 3,
        OutColumn = 4,
        DurationColumn = 5,
        CommentColumn = 6,
        ColumnCount = 7
    };

    explicit SequenceModel(QObject* parent = nullptr);
    ~SequenceModel() override;

    // Follows the sequence's changes from now on (the previous one's no longer) and resets.
    void setSequence(const Quarn::SequencePtr& sequence);
    Quarn::SequencePtr sequence() const;
    // There is a sequence and it is read-only.
    bool isReadOnly() const;
    // Says through `error` why the read-only sequence takes no change: what the user can do about it, or
    // who holds its lock. Nothing when it is not read-only.
    void explainReadOnly();
    // The entries of the rows of the column-0 indexes as an entry list with every key -1, so that a
    // paste always adds copies; null when no index lies in column 0. Owned by the caller.
    QMimeData* clipboardMimeData(const QModelIndexList& indexes) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The position comes from the parent alone: after its row (each accepted entry one further), or
    // after the last row for the invalid index.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    // One row at a time, and only an entry with a valid clip.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // Entries come from drops only.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // Why a dropped clip was refused.
    void error(QString message);

public slots:
    void onEntryAdded(Quarn::SequenceEntry entry, int pos);
    void onEntryRemoved(Quarn::SequenceEntry entry, int pos);

private:
    class SequenceModelPrivate;
    std::unique_ptr<SequenceModelPrivate> d;
};
