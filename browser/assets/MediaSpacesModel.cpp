/*
 * Feeds media spaces to item views through a tree of MediaSpaceItem nodes under a hidden root.
 * refresh() hands the server's spaces to the store, reads them back and fits the tree to them; the
 * view functions then only read that tree. Model indexes carry a raw node pointer, so nodes may be
 * deleted only inside a model reset, as refresh() does. The scan and proxy name lists and the
 * grouped and forceRebuild flags take effect in refresh() and must be set before it, while flags()
 * reads enabled on each call.
 */
#include "browser/assets/MediaSpacesModel.h"

#include "assets/mount/MountUtils.h"
#include "browser/assets/MediaSpaceItem.h"
#include "core/text/FileSizeText.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/AwsRegion.h"
#include "records/storage/StorageKinds.h"
#include "rpc/storage/MediaSpaceStore.h"
#include "rpc/storage/StorageServer.h"

#include <QtCore/QLocale>
#include <QtCore/QSize>
#include <QtGui/QColor>

#include <algorithm>

namespace {

// Above this share used, a space is nearly full.
constexpr int mediaSpaceFullPercent = 95;

const QColor mediaSpaceWarningColour(255, 128, 20, 255);

// Without valid disk figures a space is never nearly full. The limit itself does not count as over
// it: 95 gives false, 96 gives true.
bool mediaSpaceNearlyFull(const MediaSpaceItem* node)
{
    return node->diskInfo().isValid() && node->diskInfo().percentUsed() > mediaSpaceFullPercent;
}

QString mediaSpaceLongDate(const QDateTime& when)
{
    return QLocale::system().toString(when.toLocalTime(), QLocale::LongFormat);
}

} // namespace

// The model's state. The root is held by value, so its destructor deletes the whole tree along
// with the model.
class MediaSpacesModel::MediaSpacesModelPrivate
{
public:
    QString headerText;
    MediaSpaceItem root;
    // Borrowed pointers to the space nodes by uuid; the tree owns them. Groups are not in it, and
    // it must be emptied whenever the tree is.
    QMap<QUuid, MediaSpaceItem*> nodes;
    QList<int> shownIds;
    Storage::Server* server = nullptr;
    Storage::MediaSpaceStore* store = nullptr;

    Storage::Server& mediaSpaceServer() const { return server ? *server : Storage::Server::instance(); }
    Storage::MediaSpaceStore& mediaSpaceStore() const { return store ? *store : Storage::MediaSpaceStore::instance(); }
};

MediaSpacesModel::MediaSpacesModel(QObject* parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<MediaSpacesModelPrivate>())
{}

MediaSpacesModel::~MediaSpacesModel() = default;

// Null goes back to the process-wide instance. Nothing is reloaded here: the tree follows at the
// next refresh(), though data() takes its icons from the new store at once.
void MediaSpacesModel::setSources(Storage::Server* server, Storage::MediaSpaceStore* store)
{
    d->server = server;
    d->store = store;
}

// This is the live root and not a copy: adding or removing children through it would bypass the
// model's reset signals.
MediaSpaceItem* MediaSpacesModel::rootItem() const
{
    return &d->root;
}

MediaSpaceItem* MediaSpacesModel::itemOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<MediaSpaceItem*>(index.internalPointer()) : nullptr;
}

QString MediaSpacesModel::mediaSpaceTypeText(int storageKind, int structureType)
{
    return Quarn::MediaSpaceData::spaceTypeDisplayName(storageKind, structureType);
}

void MediaSpacesModel::refresh()
{
    Storage::MediaSpaceStore& store = d->mediaSpaceStore();
    QMap<QString, QDir> drives;
    for (const MountUtils::NetworkDrive& drive : MountUtils::networkDrives())
        drives.insert(drive.label, drive.root);
    store.setMounts(drives);
    store.setMediaSpaces(d->mediaSpaceServer().mediaSpaces());

    QList<Storage::MediaSpaceWithState> shown;
    for (const Storage::MediaSpaceWithState& space : store.mediaSpaces()) {
        if (!space.isValid() || space.isBrowse())
            shown.append(space);
    }
    QList<int> ids;
    for (const Storage::MediaSpaceWithState& space : qAsConst(shown))
        ids.append(space.id());
    // Sorting makes the comparison independent of the store's order: 7, 3 and 3, 7 both become 3,
    // 7 and cause no rebuild, so the rows then keep their old order.
    std::sort(ids.begin(), ids.end());

    // A new set is built between the begin and the end of a reset: views and proxies hold no index of a
    // deleted node afterwards. A space not yet in the tree (another uuid under a known id) rebuilds too.
    bool rebuild = ids != d->shownIds || forceRebuild;
    for (int i = 0; i < shown.size() && !rebuild; ++i)
        rebuild = !d->nodes.contains(shown.at(i).uuid());
    forceRebuild = false;
    d->shownIds = ids;
    if (rebuild) {
        beginResetModel();
        // Deleting the nodes leaves the map's pointers dangling, so the map is cleared in the same
        // step, before the loop below looks nodes up.
        d->root.clearChildren();
        d->nodes.clear();
    }

    for (const Storage::MediaSpaceWithState& space : qAsConst(shown)) {
        // Null for a space that has no node yet, as for each new uuid after a rebuild; otherwise
        // the node is updated in place and keeps its row.
        MediaSpaceItem* node = d->nodes.value(space.uuid());
        MediaSpaceItem* parent = &d->root;
        if (grouped) {
            parent = nullptr;
            // A group is found by kind and structure together, so spaces of one kind but different
            // structures get separate groups.
            for (MediaSpaceItem* group : d->root.children()) {
                if (group->isGroup() && group->mediaSpace().storageKind() == space.storageKind()
                    && group->mediaSpace().projectType() == space.projectType()) {
                    parent = group;
                    break;
                }
            }
            if (!parent) {
                // The constructor only sets the parent pointer; appendChild() below puts the node
                // into the list. The group's record holds just the kind and structure, which the
                // search above matches and data() turns into its text.
                parent = new MediaSpaceItem(&d->root, true);
                Quarn::MediaSpaceData kindOnly;
                kindOnly.setStorageKind(space.storageKind());
                kindOnly.setStructureType(space.projectType());
                parent->setMediaSpace(Storage::MediaSpaceWithState(kindOnly));
                d->root.appendChild(parent);
            }
        }
        if (node) {
            node->setMediaSpace(space);
        } else {
            node = new MediaSpaceItem(parent);
            node->setMediaSpace(space);
            parent->appendChild(node);
            d->nodes.insert(space.uuid(), node);
        }
        // Running beats queued within each pair, and the pairs combine: a name in scanning,
        // queuedForScan and queuedForProxies gives 2 | 4 = 6. A removed space keeps 0.
        int status = 0;
        if (!space.removed().isValid()) {
            const QString& name = space.name();
            if (scanning.contains(name))
                status |= MediaSpaceItem::Scanning;
            else if (queuedForScan.contains(name))
                status |= MediaSpaceItem::QueuedForScan;
            if (creatingProxies.contains(name))
                status |= MediaSpaceItem::CreatingProxies;
            else if (queuedForProxies.contains(name))
                status |= MediaSpaceItem::QueuedForProxies;
        }
        node->setStatus(status);
    }

    if (rebuild)
        endResetModel();
    // Sent after the reset has ended, when views have dropped their selection and new indexes can
    // be used.
    emit updateSelection();
}

// Groups are passed over as hits but still searched, so the call works with or without grouping.
// The index returned is in column 0.
QModelIndex MediaSpacesModel::indexOf(MediaSpaceItem* node, const Quarn::MediaSpaceData& mediaSpace) const
{
    const MediaSpaceItem* below = node ? node : &d->root;
    for (MediaSpaceItem* child : below->children()) {
        if (!child->isGroup() && child->mediaSpace().uuid() == mediaSpace.uuid())
            return createIndex(child->row(), 0, child);
        const QModelIndex found = indexOf(child, mediaSpace);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

// Children hang below column 0 only, as item views expect. The node pointer stored in the index
// lets itemOf() get back to the node without a search.
QModelIndex MediaSpacesModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= 2 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const MediaSpaceItem* node = parent.isValid() ? itemOf(parent) : &d->root;
    if (row >= node->children().size())
        return QModelIndex();
    return createIndex(row, column, node->children().at(row));
}

// The hidden root has no index, so nodes right below it report an invalid parent.
QModelIndex MediaSpacesModel::parent(const QModelIndex& index) const
{
    const MediaSpaceItem* node = itemOf(index);
    if (!node || !node->parent() || node->parent() == &d->root)
        return QModelIndex();
    return createIndex(node->parent()->row(), 0, node->parent());
}

int MediaSpacesModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const MediaSpaceItem* node = parent.isValid() ? itemOf(parent) : &d->root;
    return node->children().size();
}

int MediaSpacesModel::columnCount(const QModelIndex&) const
{
    return 2;
}

bool MediaSpacesModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

// Each fact becomes its own rich text block, and one outer block wraps them; with no facts the
// text stays empty, which data() turns into no tooltip at all.
QString MediaSpacesModel::toolTipOf(const MediaSpaceItem* node)
{
    const Storage::MediaSpaceWithState& space = node->mediaSpace();
    const Quarn::MediaSpaceCredentials& credentials = space.credentials();
    // Names, shares, buckets and descriptions are the server's texts: escaped, they cannot add markup.
    const auto escaped = [](const QString& text) { return text.toHtmlEscaped(); };
    QString tip;
    switch (space.storageKind()) {
    case Records::StorageSmb:
        // Both values go into one arg() call: in chained calls a %2 inside the host text would be
        // taken for a place marker.
        if (!credentials.smb.share.isEmpty())
            tip += QStringLiteral("<qt>Share: //%1/%2</qt>")
                       .arg(escaped(credentials.smb.host.toString()), escaped(credentials.smb.share));
        else
            tip += QStringLiteral("<qt>Share: not configured</qt>");
        if (space.mountLastState() == QLatin1String("fail"))
            tip += QStringLiteral("<qt>Error: Unavailable - not mounting, check mount configuration</qt>");
        break;
    case Records::StorageS3:
        if (!credentials.s3.bucketName.isEmpty())
            tip += QStringLiteral("<qt>Bucket: %1 (%2)</qt>")
                       .arg(escaped(credentials.s3.bucketName),
                            escaped(Aws::Region::toString(credentials.s3.credentials.region, true)));
        break;
    case Records::StorageGenericS3:
        if (!credentials.genericS3.bucket.isEmpty())
            tip += QStringLiteral("<qt>Bucket: %1 (%2)</qt>")
                       .arg(escaped(credentials.genericS3.bucket), escaped(credentials.genericS3.region));
        break;
    default:
        break;
    }
    if (space.created().isValid()) {
        if (space.removed().isValid())
            tip += QStringLiteral("<qt>Created: %1, Removed: %2</qt>")
                       .arg(escaped(mediaSpaceLongDate(space.created())), escaped(mediaSpaceLongDate(space.removed())));
        else
            tip += QStringLiteral("<qt>Created: %1</qt>").arg(escaped(mediaSpaceLongDate(space.created())));
    }
    if (!space.description().isEmpty())
        tip += QStringLiteral("<qt>%1</qt>").arg(escaped(space.description()));
    if (node->diskInfo().isValid())
        tip += QStringLiteral("<qt>Used %1 of %2</qt>")
                   .arg(formatFileSize(node->diskInfo().usedBytes()), formatFileSize(node->diskInfo().totalBytes()));
    return tip.isEmpty() ? tip : QStringLiteral("<qt>%1</qt>").arg(tip);
}

QVariant MediaSpacesModel::data(const QModelIndex& index, int role) const
{
    const MediaSpaceItem* node = itemOf(index);
    if (!node)
        return QVariant(false);
    const Storage::MediaSpaceWithState& space = node->mediaSpace();
    // The type text and the tooltip are answered before the column is looked at, so both columns
    // give them.
    if (role == Qt::UserRole)
        return mediaSpaceTypeText(space.storageKind(), space.projectType());
    if (role == Qt::ToolTipRole) {
        const QString tip = toolTipOf(node);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return node->isGroup() ? mediaSpaceTypeText(space.storageKind(), space.projectType()) : space.name();
        case Qt::DecorationRole:
            if (node->isGroup())
                return QVariant();
            return d->mediaSpaceStore().icon(space.uuid());
        case Qt::SizeHintRole:
            return QSize(100, 20);
        default:
            return QVariant();
        }
    }
    if (index.column() == 1) {
        switch (role) {
        case Qt::DisplayRole: {
            QStringList texts;
            if (node->status() & MediaSpaceItem::Scanning)
                texts << tr("scanning");
            if (node->status() & MediaSpaceItem::QueuedForScan)
                texts << tr("queued for scan");
            if (node->status() & MediaSpaceItem::CreatingProxies)
                texts << tr("creating proxies");
            else if (node->status() & MediaSpaceItem::QueuedForProxies)
                texts << tr("queued for proxy creation");
            if (node->notMounting())
                texts << tr("not mounting");
            if (mediaSpaceNearlyFull(node))
                texts << tr("%1% full").arg(node->diskInfo().percentUsed());
            if (texts.isEmpty())
                return QVariant();
            // arg() fills the lowest-numbered marker, so the lone %2 works. A space that is being
            // scanned and fails to mount reads "scanning, not mounting" in italics.
            return QStringLiteral("<i>%2</i>").arg(texts.join(QStringLiteral(", ")));
        }
        case Qt::ForegroundRole:
            if (mediaSpaceNearlyFull(node) || node->notMounting())
                return mediaSpaceWarningColour;
            return QVariant();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    return QVariant();
}

Qt::ItemFlags MediaSpacesModel::flags(const QModelIndex& index) const
{
    if (!enabled)
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index);
}

QVariant MediaSpacesModel::headerData(int section, Qt::Orientation, int role) const
{
    if (section == 0 && role == Qt::DisplayRole)
        return d->headerText;
    if (section == 0 && role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter);
    return QVariant();
}

// Section, orientation and role are ignored: there is one header text, which headerData() gives
// for column 0.
bool MediaSpacesModel::setHeaderData(int, Qt::Orientation, const QVariant& value, int)
{
    d->headerText = value.toString();
    emit headerDataChanged(Qt::Horizontal, 0, 0);
    return true;
}
