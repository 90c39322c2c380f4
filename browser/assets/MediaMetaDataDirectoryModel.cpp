/*
 * Builds a tree of media spaces, projects, devices and folders with a store's entries as leaves,
 * and answers item-view queries from it. Adding an entry finds or creates the group rows it
 * belongs under, then hangs one row per placement there, so one entry can show in several
 * branches. Removal runs the other way and takes along group rows left empty. Hashes from entry,
 * space, folder key, project and device to rows must stay in step with the tree, since both paths
 * rely on them. A clear is bracketed by a begin and an end handler, and entry signals between the
 * two are ignored.
 */
#include "browser/assets/MediaMetaDataDirectoryModel.h"

#include "assets/store/AssetDataStore.h"
#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "devices/monitor/Device.h"
#include "devices/monitor/DevicesMonitor.h"
#include "logentries/undo/QuarnSignals.h"
#include "records/project/ProjectData.h"
#include "rpc/storage/MediaSpaceStore.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QHash>
#include <QtCore/QMimeData>
#include <QtCore/QSet>

#include <algorithm>
#include <vector>

namespace DirectoryModelTree {

// The kind decides which node fields carry meaning: entry and location belong to EntryRow, project
// to ProjectRow, the device texts to DeviceRow, and spaceUuid with path to FolderRow.
// DirectoryRootRow is the invisible root held by the private object.
enum DirectoryKind : int { DirectoryRootRow, EntryRow, MediaSpaceRow, ProjectRow, DeviceRow, FolderRow };

// Bit of a clip's status flags that gates placement by file path; a clip without it gets no device
// or path-folder row.
constexpr int localFlag = 0x4;

// One row of the tree. The node's address is the internal pointer of its model indexes and the
// value in the lookup hashes, so a node must stay at one address while it is in the tree.
struct DirectoryTreeNode
{
    DirectoryKind kind = DirectoryRootRow;
    // Null for folders built from a clip's file path and for locations that name no space.
    QUuid spaceUuid;
    QString spaceName;
    Quarn::ProjectData project;
    // For a location's folder, the full path below its space, such as {a, b}; for a folder built
    // from a file path, just its own name, such as {b}.
    QStringList path;
    // Not owned, and null on group rows; data(), name() and entry() use that to tell the two sorts
    // of row apart.
    AssetEntry* entry = nullptr;
    // Owns the subtree. Holding pointers keeps node addresses stable when the vector grows or an
    // earlier sibling is erased.
    std::vector<std::unique_ptr<DirectoryTreeNode>> children;
    DirectoryTreeNode* parent = nullptr;
    // Null once the monitor forgot the device; the row keeps the texts it showed.
    Device* device = nullptr;
    QString deviceName;
    QString deviceToolTip;
    // The location this row stands for, kept per row because one entry can have a row for each of
    // its locations. Default for sequence rows and for rows placed by file path.
    Quarn::LocationData location;

    // Position among the siblings, found by a linear search on each call, so it stays right after
    // earlier siblings are removed. The root gives 0.
    int row() const
    {
        if (!parent)
            return 0;
        const auto& siblings = parent->children;
        const auto it
            = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<DirectoryTreeNode>& child) { return child.get() == this; });
        return int(it - siblings.begin());
    }
    DirectoryTreeNode* child(int i) const
    {
        return i >= 0 && i < int(children.size()) ? children[size_t(i)].get() : nullptr;
    }
    // A media-space row without a name stands for a folder.
    bool looksLikeFolder() const { return kind == FolderRow || (kind == MediaSpaceRow && spaceName.isEmpty()); }
};

DirectoryTreeNode* directoryNodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<DirectoryTreeNode*>(index.internalPointer()) : nullptr;
}

// Key of a folder within one space. Path {a, b} gives the space's uuid followed by "|a/b", so
// equal paths in two spaces get different keys.
QString folderKey(const QUuid& space, const QStringList& path)
{
    return space.toString() + QLatin1Char('|') + path.join(QLatin1Char('/'));
}

// Display text of a group row; entry rows and the root give an empty string.
QString groupName(const DirectoryTreeNode* node)
{
    switch (node->kind) {
    case MediaSpaceRow:
        return node->spaceName;
    case ProjectRow:
        return node->project.name();
    case DeviceRow:
        return node->deviceName;
    case FolderRow:
        return node->path.isEmpty() ? QString() : node->path.last();
    default:
        return QString();
    }
}

} // namespace DirectoryModelTree

using namespace DirectoryModelTree;

// Holds the tree, its lookup hashes and the state of the current fill. The hashes point into the
// tree and own nothing, so a node has to leave them before it is destroyed.
class MediaMetaDataDirectoryModel::MediaMetaDataDirectoryModelPrivate
{
public:
    DirectoryTreeNode root;
    // Set between the begin and end of a clear; while it is set, added, removed and changed
    // entries are ignored.
    bool clearing = false;
    // Keeps firstEntryAdded from being emitted more than once.
    bool firstEntrySent = false;
    // May be null at first; onEntryAdded then fetches the shared monitor when a clip with a file
    // path needs it.
    DevicesMonitor* monitor = nullptr;
    bool monitorConnected = false;
    // Rows by what they hold, so that placing and removing never walks the tree.
    QHash<const AssetEntry*, QList<DirectoryTreeNode*>> entryRows;
    QHash<QUuid, DirectoryTreeNode*> spaceRows;
    // Keyed by folderKey(). Folders built from file paths are not entered here; they are found by
    // scanning siblings.
    QHash<QString, DirectoryTreeNode*> spaceFolderRows;
    QHash<int, DirectoryTreeNode*> projectRows;
    QHash<const Device*, DirectoryTreeNode*> deviceRows;
    // The projects the metadata service listed during this fill, and the ids already asked for.
    QHash<int, Quarn::ProjectData> projects;
    QSet<int> askedProjects;

    // Takes a node and everything below it out of the hashes without touching the tree. It reads
    // the node's fields, so it must run before the node is erased.
    void forget(DirectoryTreeNode* node)
    {
        for (const auto& child : node->children)
            forget(child.get());
        switch (node->kind) {
        case EntryRow: {
            auto it = entryRows.find(node->entry);
            if (it != entryRows.end()) {
                // An entry can have several rows, so just this one leaves the list; the key goes
                // with the last, which ends the loop in onEntryRemoved.
                it->removeOne(node);
                if (it->isEmpty())
                    entryRows.erase(it);
            }
            break;
        }
        case MediaSpaceRow:
            spaceRows.remove(node->spaceUuid);
            break;
        case ProjectRow:
            projectRows.remove(node->project.projectID());
            break;
        case DeviceRow:
            // The device is already null if the monitor reported it gone, and its key was taken
            // out then.
            if (node->device)
                deviceRows.remove(node->device);
            break;
        case FolderRow:
            // A folder built from a file path is not in the hash, yet its key can equal that of an
            // indexed folder without a space. The comparison keeps such a removal from dropping
            // the other folder's key.
            if (spaceFolderRows.value(folderKey(node->spaceUuid, node->path)) == node)
                spaceFolderRows.remove(folderKey(node->spaceUuid, node->path));
            break;
        default:
            break;
        }
    }
    // Destroys all rows without any model signal, so the caller must have begun a model reset.
    // Dropping the listed projects and asked ids as well lets the next fill query the service
    // again.
    void dropAll()
    {
        root.children.clear();
        entryRows.clear();
        spaceRows.clear();
        spaceFolderRows.clear();
        projectRows.clear();
        deviceRows.clear();
        projects.clear();
        askedProjects.clear();
    }
};

MediaMetaDataDirectoryModel::MediaMetaDataDirectoryModel(QObject* parent, DevicesMonitor* monitor)
    : MediaMetaDataModel(parent)
    , d(std::make_unique<MediaMetaDataDirectoryModelPrivate>())
{
    d->monitor = monitor;
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this,
            &MediaMetaDataDirectoryModel::onTemplateChanged);
    // Called once by hand, because the connection only reports later template changes.
    onTemplateChanged();
}

MediaMetaDataDirectoryModel::~MediaMetaDataDirectoryModel() = default;

// Children hang under column 0 only, as is usual for Qt trees. A row out of range finds no child
// and gives an invalid index.
QModelIndex MediaMetaDataDirectoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if ((parent.isValid() && parent.column() != 0) || column < 0 || column >= columnCount())
        return QModelIndex();
    const DirectoryTreeNode* parentNode = parent.isValid() ? directoryNodeOf(parent) : &d->root;
    DirectoryTreeNode* child = parentNode ? parentNode->child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex MediaMetaDataDirectoryModel::parent(const QModelIndex& index) const
{
    const DirectoryTreeNode* node = directoryNodeOf(index);
    // Top-level rows have the private root as parent, which views must see as the invalid index.
    if (!node || !node->parent || node->parent == &d->root)
        return QModelIndex();
    return createIndex(node->parent->row(), 0, node->parent);
}

int MediaMetaDataDirectoryModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const DirectoryTreeNode* node = parent.isValid() ? directoryNodeOf(parent) : &d->root;
    return node ? int(node->children.size()) : 0;
}

// Details and Folders modes show the fixed columns plus the template's: with 3 custom columns,
// FixedColumnCount + 3. Other modes show one.
int MediaMetaDataDirectoryModel::columnCount(const QModelIndex&) const
{
    if (mode() == DetailsMode || mode() == FoldersMode)
        return FixedColumnCount + customColumns().size();
    return 1;
}

bool MediaMetaDataDirectoryModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

// Alignment and size are answered alike for all rows; after that, entry rows and group rows take
// separate paths. Without a store nothing is shown.
QVariant MediaMetaDataDirectoryModel::data(const QModelIndex& index, int role) const
{
    DirectoryTreeNode* node = directoryNodeOf(index);
    if (!store() || !node || index.row() < 0 || index.column() >= columnCount())
        return QVariant();
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (column == 0 || column == 12 || column == 13 || column == 16)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return column == 1 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignCenter);
    }
    if (role == Qt::SizeHintRole)
        return node->children.empty() ? QSize(100, 32) : QSize(100, 24);

    if (AssetEntry* entry = node->entry) {
        switch (role) {
        case Qt::DisplayRole:
            // The file name comes from the row's own location, so two rows of one entry can show
            // different names here. Rows without a valid location fall back to the entry's text.
            if (column == 13 && node->location.isValid())
                return node->location.userFileName();
            return displayData(*entry, column);
        case Qt::DecorationRole:
            if (column != 0)
                return QVariant();
            return mode() == DetailsMode || mode() == FoldersMode ? entry->pixmap() : entry->thumbnail();
        case Qt::ToolTipRole:
            return entryToolTip(*entry, false);
        case Qt::AccessibleDescriptionRole:
            return column == 0 ? QVariant(entryDescription(*entry)) : QVariant();
        case FilePathRole:
            return entry->clip ? entry->clip->videoFilePath() : QString();
        case StatusFlagsRole:
            return uint(entry->statusFlags());
        case ColourRole:
            return entry->markerColor;
        case IsLogEntryRole:
            return entry->logEntryId != -1;
        case FileTypeRole:
            return entry->fileType();
        default:
            return QVariant();
        }
    }

    // True for a media-space row with an empty name, or a folder row with an empty path; these
    // have no name of their own to show.
    const bool rootFolder = node->looksLikeFolder() && (node->kind == MediaSpaceRow || node->path.isEmpty());
    switch (role) {
    case Qt::DisplayRole:
        if (rootFolder)
            return QStringLiteral("ROOT");
        return column == 0 ? groupName(node) : QString();
    case Qt::DecorationRole:
        if (column != 0)
            return QVariant();
        // Only a named space gets the space icon; a nameless one falls through to the folder
        // picture, which is shown in Folders mode alone.
        if (node->kind == MediaSpaceRow && !node->spaceName.isEmpty())
            return Storage::MediaSpaceStore::instance().icon(node->spaceUuid);
        if (node->kind == DeviceRow)
            return QPixmap(QStringLiteral(":/icons/device"));
        if (node->kind == ProjectRow)
            return QPixmap(QStringLiteral(":/sequences/sequence"));
        return mode() == FoldersMode ? QVariant(QPixmap(QStringLiteral(":/dir/empty_folder"))) : QVariant();
    case Qt::ToolTipRole:
        return node->kind == DeviceRow ? node->deviceToolTip : QString();
    case FilePathRole:
    case FileTypeRole:
        return QString();
    case StatusFlagsRole:
        return 0u;
    case IsLogEntryRole:
        return false;
    default:
        return QVariant();
    }
}

// Titles exist only in the two modes with several columns, matching columnCount().
QVariant MediaMetaDataDirectoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if ((mode() != DetailsMode && mode() != FoldersMode) || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return columnTitle(section, "MediaMetaDataDirectoryModel");
}

Qt::ItemFlags MediaMetaDataDirectoryModel::flags(const QModelIndex& index) const
{
    // The tree itself takes drops; only rows can be dragged.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// Returns false for a drop that carries URLs but no clip id list, and true otherwise. The tree is
// not changed here in either case.
bool MediaMetaDataDirectoryModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    return !(data && !data->hasFormat(QStringLiteral("application/clip.id.list")) && data->hasUrls());
}

// Rows change only through the entry and clear handlers, so this and the two row edits below
// refuse.
bool MediaMetaDataDirectoryModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

bool MediaMetaDataDirectoryModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

bool MediaMetaDataDirectoryModel::removeRows(int, int, const QModelIndex&)
{
    return false;
}

void MediaMetaDataDirectoryModel::setStore(QObject* object)
{
    attachTreeStore(this, object);
}

// Places one entry. A sequence goes under its project; anything else gets a row for each distinct
// location, under its space and folders. In addition, a clip with the local flag gets a row under
// its device or, failing that, under the folders of its file path.
void MediaMetaDataDirectoryModel::onEntryAdded(AssetEntry* entry)
{
    AssetDataStore* rows = store();
    if (d->clearing || !entry || !rows)
        return;
    // When not null, only locations in this media space are placed.
    const QUuid restricted = rows->searchId();
    const QString user = Assets::CurrentUser::username();

    // Adds a node as the last child of a parent and returns its address, since the caller's
    // pointer has been moved from. The parent's index is built before the insertion, and the child
    // is linked between the begin and end calls as Qt requires.
    const auto append = [this](DirectoryTreeNode* parent, std::unique_ptr<DirectoryTreeNode> node) {
        const int row = int(parent->children.size());
        beginInsertRows(parent == &d->root ? QModelIndex() : createIndex(parent->row(), 0, parent), row, row);
        node->parent = parent;
        DirectoryTreeNode* added = node.get();
        parent->children.push_back(std::move(node));
        endInsertRows();
        return added;
    };
    // Adds one leaf for the entry and records it in entryRows, without which onEntryRemoved and
    // onDataChanged could not find the row.
    const auto appendEntry = [&](DirectoryTreeNode* target, const Quarn::LocationData& location) {
        auto node = std::make_unique<DirectoryTreeNode>();
        node->kind = EntryRow;
        node->entry = entry;
        node->location = location;
        DirectoryTreeNode* added = append(target, std::move(node));
        d->entryRows[entry].append(added);
        emit dataChanged(createIndex(added->row(), 0, added), createIndex(added->row(), columnCount() - 1, added));
    };
    const auto sendFirstEntry = [this] {
        if (d->firstEntrySent)
            return;
        d->firstEntrySent = true;
        emit firstEntryAdded();
    };

    if (entry->sequence) {
        const int projectId = entry->projectId;
        if (projectId > 0) {
            DirectoryTreeNode* projectRow = d->projectRows.value(projectId);
            if (!projectRow) {
                // One request per project and fill: an id the service did not list is not asked again.
                if (!d->projects.contains(projectId) && !d->askedProjects.contains(projectId)) {
                    d->askedProjects.insert(projectId);
                    for (const Quarn::ProjectData& project : QuarnAPI::client()->getProjects(user, false))
                        d->projects.insert(project.projectID(), project);
                }
                const Quarn::ProjectData project = d->projects.value(projectId);
                // A project the service did not list gets no row, and its sequence is then not
                // shown under any project.
                if (project.isValid()) {
                    auto node = std::make_unique<DirectoryTreeNode>();
                    node->kind = ProjectRow;
                    node->project = project;
                    projectRow = append(&d->root, std::move(node));
                    d->projectRows.insert(projectId, projectRow);
                }
            }
            if (projectRow)
                appendEntry(projectRow, Quarn::LocationData());
        }
    } else {
        const Quarn::FileLocationData record = entry->primaryFileLocation();
        // Location ids already placed for this entry. If the first list holds ids 5 and 6 and a
        // later list holds 5 again, the entry gets two rows, and the first list's record for 5 is
        // the one kept.
        QSet<int> placed;
        for (const QList<Quarn::LocationData>* list :
             {&record.locations(), &record.goneLocations(), &record.archiveLocations()}) {
            for (const Quarn::LocationData& location : *list) {
                if (!restricted.isNull() && location.mediaSpaceUuid() != restricted)
                    continue;
                if (placed.contains(location.mediaSpaceLocationID()))
                    continue;
                placed.insert(location.mediaSpaceLocationID());

                const QUuid space = location.mediaSpaceUuid();
                // A location without a space hangs its folders, or the entry itself, directly
                // under the root.
                DirectoryTreeNode* spaceRow = &d->root;
                if (!space.isNull()) {
                    spaceRow = d->spaceRows.value(space);
                    if (!spaceRow) {
                        auto node = std::make_unique<DirectoryTreeNode>();
                        node->kind = MediaSpaceRow;
                        node->spaceUuid = space;
                        node->spaceName = location.mediaSpaceName();
                        spaceRow = append(&d->root, std::move(node));
                        d->spaceRows.insert(space, spaceRow);
                    }
                }
                // Folders of one space nest by their paths; the index keeps them apart per space.
                const QStringList names = location.userDirectoryFor(user).split(QLatin1Char('/'), Qt::SkipEmptyParts);
                DirectoryTreeNode* target = spaceRow;
                // Walks from the top folder down, creating what is missing. For "a/b" the first
                // pass finds or adds {a} under the space, the second {a, b} under that; an empty
                // directory leaves the entry directly in the space.
                for (int k = 1; k <= names.size(); ++k) {
                    const QStringList path = names.mid(0, k);
                    const QString key = folderKey(space, path);
                    DirectoryTreeNode* folder = d->spaceFolderRows.value(key);
                    if (!folder) {
                        auto node = std::make_unique<DirectoryTreeNode>();
                        node->kind = FolderRow;
                        node->spaceUuid = space;
                        node->path = path;
                        folder = append(target, std::move(node));
                        d->spaceFolderRows.insert(key, folder);
                    }
                    target = folder;
                }
                appendEntry(target, location);
                if (!restricted.isNull())
                    sendFirstEntry();
            }
        }
    }

    if (!entry->clip || !(entry->clip->statusFlags() & localFlag))
        return;
    const QString path = entry->clip->videoFilePath();
    if (!d->monitor && !path.isEmpty())
        d->monitor = devicesMonitor();
    // Connects once per model, however many local clips arrive.
    if (d->monitor && !d->monitorConnected) {
        d->monitorConnected = true;
        // A device the monitor deletes leaves its row with the texts it showed.
        connect(d->monitor, &DevicesMonitor::deviceRemoved, this, [this](Device* device) {
            // take() also removes the key, so a later device allocated at the same address gets a
            // row of its own rather than this one.
            if (DirectoryTreeNode* row = d->deviceRows.take(device))
                row->device = nullptr;
        });
    }
    // Null without a monitor, without a path or when no device matches; the clip then goes by its
    // folders.
    Device* device = d->monitor && !path.isEmpty() ? d->monitor->deviceForFile(path) : nullptr;
    DirectoryTreeNode* target = nullptr;
    if (device) {
        target = d->deviceRows.value(device);
        if (!target) {
            auto node = std::make_unique<DirectoryTreeNode>();
            node->kind = DeviceRow;
            node->device = device;
            // Texts are copied into the node so that the row can outlive the device. Format "F"
            // and name "N" show as "F - N".
            node->deviceName = device->format() + QStringLiteral(" - ") + device->name();
            // Empty properties are left out, so a device with just a model and a disc id reads
            // "Model: M. Disc: D".
            QStringList tips;
            if (!device->model().isEmpty())
                tips.append(tr("Model: %1").arg(device->model()));
            if (!device->serialNumber().isEmpty())
                tips.append(tr("Serial: %1").arg(device->serialNumber()));
            if (!device->discId().isEmpty())
                tips.append(tr("Disc: %1").arg(device->discId()));
            node->deviceToolTip = tips.join(QStringLiteral(". "));
            target = append(&d->root, std::move(node));
            d->deviceRows.insert(device, target);
        }
    } else {
        // For "/x/y/c.mov" the parts are x, y and c.mov; dropping the last leaves folder rows x
        // and y. An empty path or a file directly under "/" has fewer than two parts and gets no
        // row.
        QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (names.size() < 2)
            return;
        names.removeLast();
        target = &d->root;
        for (const QString& name : qAsConst(names)) {
            DirectoryTreeNode* found = nullptr;
            // These folders are matched by name among the children of the current target, which is
            // why their path holds a single name. The null space test keeps folders of a media
            // space from being matched.
            for (const auto& child : target->children)
                if (child->kind == FolderRow && child->spaceUuid.isNull() && child->path == QStringList{name}) {
                    found = child.get();
                    break;
                }
            if (!found) {
                auto node = std::make_unique<DirectoryTreeNode>();
                node->kind = FolderRow;
                node->path = QStringList{name};
                found = append(target, std::move(node));
            }
            target = found;
        }
    }
    appendEntry(target, Quarn::LocationData());
    // With no search restriction, a clip placed under a device does not trigger the signal, and
    // neither do location rows above; a clip placed by its path folders does.
    if (!restricted.isNull() || !device)
        sendFirstEntry();
}

// Removes the entry's rows one at a time until entryRows has none left. If the entry is alone in
// a/b of a space, its row, b, a and the space row all go; if a has another child, removal stops
// after b.
void MediaMetaDataDirectoryModel::onEntryRemoved(AssetEntry* entry)
{
    if (d->clearing)
        return;
    // Each row of the entry goes with the group rows it leaves empty.
    while (DirectoryTreeNode* node = d->entryRows.value(entry).value(0)) {
        while (node) {
            DirectoryTreeNode* parent = node->parent;
            // Decided before the erase: a parent with exactly one child is about to become empty
            // and is removed next. The root is exempt.
            DirectoryTreeNode* next = parent != &d->root && parent->children.size() == 1 ? parent : nullptr;
            const int row = node->row();
            beginRemoveRows(parent == &d->root ? QModelIndex() : createIndex(parent->row(), 0, parent), row, row);
            // forget() needs the node alive and the erase destroys it, so this order matters; node
            // must not be read after the erase.
            d->forget(node);
            parent->children.erase(parent->children.begin() + row);
            endRemoveRows();
            node = next;
        }
    }
}

// Starts the reset before dropping the rows, so that views discard their indexes instead of using
// ones that point to destroyed nodes. onEndClear must follow to end the reset and accept entries
// again.
void MediaMetaDataDirectoryModel::onBeginClear()
{
    beginResetModel();
    d->dropAll();
    d->clearing = true;
}

void MediaMetaDataDirectoryModel::onEndClear()
{
    d->clearing = false;
    endResetModel();
}

// The argument is a position in the store, not in the tree, so the entry is looked up there first
// and its row found through entryRows. An entry without a row sends nothing.
void MediaMetaDataDirectoryModel::onDataChanged(int i)
{
    const AssetDataStore* rows = store();
    if (d->clearing || !rows || i < 0 || i >= rows->count())
        return;
    if (DirectoryTreeNode* node = d->entryRows.value(rows->entryAt(i)).value(0))
        emit dataChanged(createIndex(node->row(), 0, node), createIndex(node->row(), columnCount() - 1, node));
}

// Uses the same mode test as columnCount(), so custom columns are asked for only where they are
// counted.
void MediaMetaDataDirectoryModel::onTemplateChanged()
{
    rebuildCustomColumns(mode() == DetailsMode || mode() == FoldersMode);
}

// Returns a copy carrying this row's location, so the result depends on which of the entry's rows
// is asked. Group rows and invalid indexes give a default entry.
AssetEntry MediaMetaDataDirectoryModel::entry(const QModelIndex& index) const
{
    const DirectoryTreeNode* node = directoryNodeOf(index);
    if (!node || !node->entry)
        return AssetEntry();
    AssetEntry copy(*node->entry);
    copy.location = node->location;
    return copy;
}

// Gives the store's own entry rather than a copy, without the row's location filled in. Null for
// group rows; the caller does not own it.
AssetEntry* MediaMetaDataDirectoryModel::rowEntry(const QModelIndex& index) const
{
    const DirectoryTreeNode* node = directoryNodeOf(index);
    return node ? node->entry : nullptr;
}

QString MediaMetaDataDirectoryModel::name(const QModelIndex& index) const
{
    const DirectoryTreeNode* node = directoryNodeOf(index);
    if (!node)
        return QString();
    return node->entry ? node->entry->name() : groupName(node);
}

Search::Sort MediaMetaDataDirectoryModel::sortForColumn(int column) const
{
    return assetLayoutSort(column);
}
