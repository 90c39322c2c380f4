/*
 * Presents the rows of one store as a flat table that keeps no rows of its own: a model index
 * carries just a row and a column, and the entry behind it is looked up in the store on every
 * call. The store's begin and end signals, connected in setStore, are passed on as the matching
 * model notifications. While the store clears itself, m_clearing mutes the row signals and one
 * model reset stands for them all. A changed template rebuilds the custom columns behind the fixed
 * ones.
 */
#include "browser/assets/MediaMetaDataAssetModel.h"

#include "assets/store/AssetDataStore.h"
#include "browser/BrowserLogging.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QMimeData>

MediaMetaDataAssetModel::MediaMetaDataAssetModel(QObject* parent)
    : MediaMetaDataModel(parent)
{
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this,
            &MediaMetaDataAssetModel::onTemplateChanged);
    // Called once by hand, because the signal reports just the changes that come after the
    // connection.
    onTemplateChanged();
}

MediaMetaDataAssetModel::~MediaMetaDataAssetModel() = default;

QModelIndex MediaMetaDataAssetModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks against rowCount and columnCount. As rowCount is 0 below a valid parent, no
    // row can get children here.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MediaMetaDataAssetModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int MediaMetaDataAssetModel::rowCount(const QModelIndex& parent) const
{
    const AssetDataStore* rows = store();
    if (!rows || parent.isValid())
        return 0;
    return rows->count();
}

int MediaMetaDataAssetModel::columnCount(const QModelIndex&) const
{
    // With the 22 fixed columns and three custom fields this gives 25 columns, numbered 0 to 24.
    return FixedColumnCount + customColumns().size();
}

AssetEntry* MediaMetaDataAssetModel::validEntry(const QModelIndex& index) const
{
    const AssetDataStore* rows = store();
    // An index can outlive its row, so the row is checked against the present count. Indexes of
    // another model, such as a proxy on top of this one, are refused because their row numbers may
    // mean something else.
    if (!rows || !index.isValid() || index.model() != this || index.row() >= rows->count())
        return nullptr;
    AssetEntry* entry = rows->entryAt(index.row());
    return entry && entry->isValid() ? entry : nullptr;
}

QVariant MediaMetaDataAssetModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before a template change may lie beyond the present columns. An invalid
    // index has column -1, passes here and is stopped by validEntry.
    if (index.column() >= columnCount())
        return QVariant();
    AssetEntry* entry = validEntry(index);
    if (!entry)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayData(*entry, index.column());
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        return mode() == DetailsMode ? entry->pixmap() : entry->thumbnail();
    case Qt::ToolTipRole:
        return entryToolTip(*entry, true);
    case Qt::AccessibleDescriptionRole:
        return index.column() == 0 ? QVariant(entryDescription(*entry)) : QVariant();
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case 0:
        case 12:
        case 13:
        case 16:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case 1:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignCenter);
        }
    case FilePathRole:
        // An entry can be valid without a clip, hence the empty path.
        return entry->clip ? entry->clip->videoFilePath() : QString();
    case StatusFlagsRole:
        return uint(entry->statusFlags());
    case ColourRole:
        return entry->markerColor;
    case IsLogEntryRole:
        return entry->logEntryId != -1;
    case FileTypeRole:
        return entry->fileType();
    case IsSequenceRole:
        return entry->hasValidSequence();
    case SequenceLockRole:
        return entry->hasValidSequence() ? entry->sequence->ownership() : 0;
    default:
        return QVariant();
    }
}

bool MediaMetaDataAssetModel::setData(const QModelIndex&, const QVariant&, int)
{
    return true;
}

QVariant MediaMetaDataAssetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (mode() != DetailsMode || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return columnTitle(section, "MediaMetaDataModel");
}

Qt::ItemFlags MediaMetaDataAssetModel::flags(const QModelIndex& index) const
{
    // The list itself takes drops; only rows can be dragged.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool MediaMetaDataAssetModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    // Clip ids win over URLs: a drop that carries both is accepted.
    if (data && !data->hasFormat(QStringLiteral("application/clip.id.list")) && data->hasUrls())
        return false;
    return true;
}

bool MediaMetaDataAssetModel::removeRows(int row, int count, const QModelIndex& parent)
{
    AssetDataStore* rows = store();
    const int entries = rows ? rows->count() : 0;
    qCDebug(Browser::lcAssetModels) << "MediaMetaDataAssetModel::removeRows" << row << count << "of" << entries;
    // Written as a subtraction because row + count could overflow. With 10 entries, row 7 and
    // count 3 pass (7 > 7 is false) and rows 9, 8 and 7 go; row 8 and count 3 are refused as a
    // whole, so nothing is removed in part.
    if (!rows || parent.isValid() || row < 0 || count < 1 || row > entries - count) {
        qCWarning(Browser::lcAssetModels)
            << "MediaMetaDataAssetModel::removeRows: can't remove row - no entry at that index" << row;
        return false;
    }
    // Last first, so that the rows asked for keep their numbers while they go.
    for (int i = row + count - 1; i >= row; --i)
        rows->removeEntryAt(i);
    return true;
}

void MediaMetaDataAssetModel::setStore(QObject* store)
{
    // Without this the old store would go on announcing its rows to this model. It also cuts the
    // destroyed handler, which has this model as its context object.
    if (QObject* previous = MediaMetaDataModel::store())
        previous->disconnect(this);
    beginResetModel();
    setStoreObject(store);
    // The old store can no longer report the end of a clear, and a flag left up would mute the row
    // signals of the new one.
    m_clearing = false;
    if (AssetDataStore* rows = MediaMetaDataModel::store()) {
        connect(rows, &AssetDataStore::beginInsert, this, &MediaMetaDataAssetModel::onBeginInsert);
        connect(rows, &AssetDataStore::endInsert, this, &MediaMetaDataAssetModel::onEndInsert);
        connect(rows, &AssetDataStore::beginRemove, this, &MediaMetaDataAssetModel::onBeginRemove);
        connect(rows, &AssetDataStore::endRemove, this, &MediaMetaDataAssetModel::onEndRemove);
        connect(rows, &AssetDataStore::beginClear, this, &MediaMetaDataAssetModel::onBeginClear);
        connect(rows, &AssetDataStore::endClear, this, &MediaMetaDataAssetModel::onEndClear);
        connect(rows, &AssetDataStore::dataChanged, this, &MediaMetaDataAssetModel::onDataChanged);
        // A store deleted under the model leaves no dangling rows behind.
        connect(rows, &QObject::destroyed, this, [this] {
            // The store's own destructor has already run when destroyed arrives, so nothing here
            // may ask it for rows.
            beginResetModel();
            setStoreObject(nullptr);
            m_clearing = false;
            endResetModel();
        });
    }
    endResetModel();
}

void MediaMetaDataAssetModel::onBeginInsert(int first, int last)
{
    // The begin and end handlers test the same flag, which keeps the model's begin and end calls
    // paired.
    if (!m_clearing)
        beginInsertRows(QModelIndex(), first, last);
}

void MediaMetaDataAssetModel::onEndInsert()
{
    if (!m_clearing)
        endInsertRows();
}

// The store's clear removes its rows one by one inside beginClear/endClear: the reset covers them.
void MediaMetaDataAssetModel::onBeginRemove(int i)
{
    if (!m_clearing)
        beginRemoveRows(QModelIndex(), i, i);
}

void MediaMetaDataAssetModel::onEndRemove()
{
    if (!m_clearing)
        endRemoveRows();
}

void MediaMetaDataAssetModel::onDataChanged(int i)
{
    if (m_clearing)
        return;
    const QModelIndex first = index(i, 0);
    const QModelIndex last = index(i, columnCount() - 1);
    // index() gives an invalid index for a row outside the list, so such a number emits nothing.
    if (first.isValid() && last.isValid())
        emit dataChanged(first, last);
}

void MediaMetaDataAssetModel::onTemplateChanged()
{
    rebuildCustomColumns();
}

void MediaMetaDataAssetModel::onBeginClear()
{
    beginResetModel();
    m_clearing = true;
}

void MediaMetaDataAssetModel::onEndClear()
{
    m_clearing = false;
    endResetModel();
}

AssetEntry MediaMetaDataAssetModel::entry(const QModelIndex& index) const
{
    const AssetDataStore* rows = store();
    if (!rows || !index.isValid() || index.row() >= rows->count())
        return AssetEntry();
    // The caller gets a copy. Unlike validEntry this doesn't ask isValid, so an entry whose asset
    // has gone is still handed out.
    AssetEntry copy(*rows->entryAt(index.row()));
    const QUuid space = rows->searchId();
    // The store's search id replaces the one in the copy; the entry in the store keeps its own.
    if (!space.isNull())
        copy.searchId = space;
    return copy;
}

AssetEntry* MediaMetaDataAssetModel::rowEntry(const QModelIndex& index) const
{
    return validEntry(index);
}

Search::Sort MediaMetaDataAssetModel::sortForColumn(int column) const
{
    return assetLayoutSort(column);
}
