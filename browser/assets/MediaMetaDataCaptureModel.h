#pragma once

#include "browser/assets/MediaMetaDataModel.h"

#include <memory>

// The Captures mode's tree of one store's clips: each capture with its sources and chunk groups, and
// clips without a capture under their spanned-clip sequence. Group rows show values summed, merged or
// taken from their first clip. Rows are found by entry through an index, so that removing many rows
// one by one stays linear. Main thread.
class MediaMetaDataCaptureModel : public MediaMetaDataModel
{
    Q_OBJECT

public:
    static constexpr int ColumnCount = 9;

    explicit MediaMetaDataCaptureModel(QObject* parent = nullptr);
    ~MediaMetaDataCaptureModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows are drag and drop enabled; the empty area is no drop target.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The tree follows its store only: these refuse.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Builds the rows of what the store holds, in store order, and follows it from then on.
    void setStore(QObject* store) override;
    // A clip row's entry; a chunk group of several clips as a capture sequence in chunk order; a capture
    // or source of several clips as a clip group; a row of one child as that child's.
    AssetEntry entry(const QModelIndex& index) const override;
    QString name(const QModelIndex& index) const override;
    qint64 size(const QModelIndex& index) const override;
    QDateTime captured(const QModelIndex& index) const override;
    QDateTime modified(const QModelIndex& index) const override;
    QString codec(const QModelIndex& index) const override;
    QString mediaSpaces(const QModelIndex& index) const override;
    QString directories(const QModelIndex& index) const override;
    QString fileName(const QModelIndex& index) const override;
    int frameWidth(const QModelIndex& index) const override;
    int frameHeight(const QModelIndex& index) const override;
    Media::AspectRatio aspectRatio(const QModelIndex& index) const override;
    Media::Timecode timecodeStart(const QModelIndex& index) const override;
    Media::Timecode timecodeEnd(const QModelIndex& index) const override;
    Media::Timecode duration(const QModelIndex& index) const override;
    int statusFlags(const QModelIndex& index) const override;
    QString fileType(const QModelIndex& index) const override;
    QString comment(const QModelIndex& index) const override;
    QString scene(const QModelIndex& index) const override;
    QString take(const QModelIndex& index) const override;
    QString tape(const QModelIndex& index) const override;
    QString project(const QModelIndex& index) const override;
    QStringList backups(const QModelIndex& index) const override;
    Search::Sort sortForColumn(int column) const override;

public slots:
    void onDataChanged(int i);
    void onEntryAdded(AssetEntry* entry);
    void onCaptureClipEntryAdded(AssetEntry* entry);
    void onSpannedClipEntryAdded(AssetEntry* entry);
    void onEntryRemoved(AssetEntry* entry);
    void onBeginClear();
    void onEndClear();

public:
    class MediaMetaDataCaptureModelPrivate;

private:
    std::unique_ptr<MediaMetaDataCaptureModelPrivate> d;
};
