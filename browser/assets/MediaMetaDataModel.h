#pragma once

#include "assets/entry/AssetEntry.h"
#include "assets/store/AssetDataStore.h"
#include "media/format/AspectRatio.h"
#include "media/time/Timecode.h"
#include "records/search/SearchFields.h"
#include "services/columns/CustomColumn.h"
#include "widgets/delegates/MediaMetaDataRoles.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QModelIndexList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class QMimeData;

// The model under every asset list: 22 fixed columns and the template's custom columns, the display
// mode of the view that shows it, the typed per-row values through which the sort model compares
// rows, and the drag data of rows. Derived models give the row structure. Main thread.
class MediaMetaDataModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // The view modes of the asset view.
    enum Mode : int { DetailsMode = 0, ThumbnailsMode = 1, ListMode = 2, CapturesMode = 4, FoldersMode = 5 };
    // Columns 0 to 21 are fixed; custom column i is column 22 + i.
    static constexpr int FixedColumnCount = 22;

    explicit MediaMetaDataModel(QObject* parent = nullptr);
    ~MediaMetaDataModel() override;

    // A different mode resets the model; the same one does nothing.
    void setMode(int mode);
    int mode() const { return m_mode; }
    // False without a store; else whether the store leaves out virtual subclips.
    bool hidesVirtualChildClips() const;
    // The fixed column (0 to 20) that shows the sort's fixed field; -1 for any other (custom sorts too).
    int columnForSort(const Search::Sort& sort) const;
    AssetDataStore* store() const;
    const QList<CustomColumn>& customColumns() const { return m_customColumns; }

    virtual void setStore(QObject* store) = 0;
    // The row's entry by value; an empty entry for no row.
    virtual AssetEntry entry(const QModelIndex& index) const = 0;
    // The typed values below read the row's entry (rowEntry) through its accessors; without one they
    // give the empty value listed.
    // Empty.
    virtual QString name(const QModelIndex& index) const;
    // 0.
    virtual qint64 size(const QModelIndex& index) const;
    // Local time; null without a value.
    virtual QDateTime captured(const QModelIndex& index) const;
    virtual QDateTime modified(const QModelIndex& index) const;
    virtual QString codec(const QModelIndex& index) const;
    // Joined with ", ".
    virtual QString mediaSpaces(const QModelIndex& index) const;
    virtual QString directories(const QModelIndex& index) const;
    virtual QString fileName(const QModelIndex& index) const;
    // -1 without a frame size (the capture model: 0).
    virtual int frameWidth(const QModelIndex& index) const;
    virtual int frameHeight(const QModelIndex& index) const;
    virtual Media::AspectRatio aspectRatio(const QModelIndex& index) const;
    virtual Media::Timecode timecodeStart(const QModelIndex& index) const;
    virtual Media::Timecode timecodeEnd(const QModelIndex& index) const;
    // Inclusive, start to end.
    virtual Media::Timecode duration(const QModelIndex& index) const;
    virtual int statusFlags(const QModelIndex& index) const;
    // The raw file type (extension).
    virtual QString fileType(const QModelIndex& index) const;
    virtual QString comment(const QModelIndex& index) const;
    virtual QString scene(const QModelIndex& index) const;
    virtual QString take(const QModelIndex& index) const;
    virtual QString tape(const QModelIndex& index) const;
    virtual QString project(const QModelIndex& index) const;
    virtual QStringList backups(const QModelIndex& index) const;
    // The base: CLIPNAME whatever the column.
    virtual Search::Sort sortForColumn(int column) const;

    // "text/uri-list", then the id lists and the local paths.
    QStringList mimeTypes() const override;
    // A new object the caller owns: the drag data of the rows' entries (column 0 counts); with Alt held
    // only the URL of an HTML file of the rows.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // The fixed column titles, untranslated ("Name" … "Backups").
    static const char* fixedColumnTitle(int column);
    // The sort field of fixed columns 0 to 20; NO_FIELD for the others.
    static Search::Field fixedColumnField(int column);

signals:
    // The first row arrived (the directory model says so; the view shows the tree then).
    void firstEntryAdded();

protected:
    // The store's entry that the row shows, for the typed values; null for none.
    virtual AssetEntry* rowEntry(const QModelIndex& index) const;
    // The display text or value of a column for the entry, by the current mode for column 0.
    QVariant displayData(AssetEntry& entry, int column) const;
    // The header titles of the fixed and custom columns; invalid for any other section.
    QVariant columnTitle(int section, const char* context) const;
    void setStoreObject(QObject* store);
    // Follows a store as the tree models do: its changes, added and removed entries and clears reach the
    // model's slots of those names, and the entries it holds already are added in store order. The
    // rows built from a previous store stay.
    template <typename TreeModel> static void attachTreeStore(TreeModel* model, QObject* store);
    // The sort of a column of the asset layout: fixed columns by search field, custom columns by
    // database key; column 21 (no search field) gives the base's sort by name.
    Search::Sort assetLayoutSort(int column) const;
    // The asset record's comment, read under the asset's lock.
    static QString assetComment(const AssetEntry& entry);
    // The custom columns of the current template (map-valued fields left out); announces inserted or
    // removed columns, and a new header when the count stayed but the columns changed. Without
    // announce the list is replaced silently (a model that shows no custom columns now).
    void rebuildCustomColumns(bool announce = true);
    // Path lines of a row: the existing local file alone, else one per current, gone and archive
    // location; archive lines end with the suffix given.
    static QStringList pathLines(AssetEntry& entry, const QString& archiveSuffix);
    // The rich-text tooltip of an entry row, names and paths escaped; without asset ids for false.
    static QString entryToolTip(AssetEntry& entry, bool withIds);
    // What the row's thumbnail shows in pictures, in words for a screen reader (its
    // Qt::AccessibleDescriptionRole): the status ("Online, Archived", "Offline") and, for a sequence,
    // who holds its lock.
    static QString entryDescription(AssetEntry& entry);

private:
    int m_mode = ListMode;
    QPointer<QObject> m_store;
    QList<CustomColumn> m_customColumns;
};

template <typename TreeModel> void MediaMetaDataModel::attachTreeStore(TreeModel* model, QObject* store)
{
    if (QObject* previous = model->store())
        previous->disconnect(model);
    model->setStoreObject(store);
    AssetDataStore* rows = model->store();
    if (!rows)
        return;
    connect(rows, &AssetDataStore::dataChanged, model, &TreeModel::onDataChanged);
    connect(rows, &AssetDataStore::entryAdded, model, &TreeModel::onEntryAdded);
    connect(rows, &AssetDataStore::entryRemoved, model, &TreeModel::onEntryRemoved);
    connect(rows, &AssetDataStore::beginClear, model, &TreeModel::onBeginClear);
    connect(rows, &AssetDataStore::endClear, model, &TreeModel::onEndClear);
    for (int i = 0; i < rows->count(); ++i)
        model->onEntryAdded(rows->entryAt(i));
}
