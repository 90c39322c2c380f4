#pragma once

#include "assets/asset/AssetPtr.h"
#include "logentries/markers/MarkerListEntry.h"
#include "media/time/Timecode.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/log/BaseMarker.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <memory>

namespace Markers {

class SequenceMarkers;

// The markers of one sequence (a stored sequence, or the capture sequence of a clip), one per row:
// number, time, colour, comment, then one column per marker field of the current template. Edits go
// through the sequence's markers object, which stores them; changes made elsewhere (other clients
// through the marker register, the markers object itself) update the rows. Markers of captures and
// log sequences cannot be stored, so their model is read-only, as is a sequence held by another user.
class MarkersModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnNumber = 0, ColumnTime = 1, ColumnColour = 2, ColumnComment = 3, FixedColumns = 4 };

    explicit MarkersModel(QObject* parent = nullptr);
    ~MarkersModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    // Stores a new marker (the default text and colour when the entry has none); its id, -1 when
    // refused (read-only, or a time no entry of a stored sequence covers).
    int addEntry(const Markers::MarkerListEntry& entry, int id);
    bool removeEntry(int id);
    // An empty entry for an invalid index.
    Markers::MarkerListEntry entryAt(const QModelIndex& index) const;
    QModelIndex indexOfId(int id, int column = 0) const;
    QModelIndex indexOfDatabaseId(int databaseId, int column = 0) const;
    QModelIndex indexOfTime(const Media::Timecode& time) const;
    // An empty definition for the fixed columns.
    Quarn::CustomMetaDataFieldData customField(const QModelIndex& index) const;
    bool isCheckBoxColumn(const QModelIndex& index) const;
    // The markers as records, for the import's duplicate tests.
    QList<Quarn::OldCaptureMarker> markerRecords() const;

    bool isReadOnly() const;
    // Why the markers cannot be edited; empty when they can.
    QString readOnlyReason() const;
    Quarn::SequencePtr sequence() const;
    // The markers object of the current sequence; null before the first setSequence.
    SequenceMarkers* sequenceMarkers() const;

public slots:
    // Replaces the markers object, reloads the custom columns and resets the model.
    void setSequence(const Quarn::SequencePtr& sequence);

signals:
    void filesDropped(QList<QUrl> files);

private:
    class MarkersModelPrivate;
    std::unique_ptr<MarkersModelPrivate> d;
};

} // namespace Markers
