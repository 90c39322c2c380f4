/*
 * Presents projects, folders and entries as a lazily filled tree for item views. Each index
 * carries a TreeItem pointer, and an invalid index stands for the root. Contents arrive from the
 * server through fetchMore, while later additions, renames, locks and removals act on the tree as
 * loaded so far. The insert methods for folders and entries ignore records whose place in the tree
 * is missing or not yet fetched. Row changes are enclosed in the matching begin and end calls,
 * apart from the silent filing in fetchMore, which announces its rows afterwards.
 */
#include "browser/projects/ProjectModel.h"

#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/projects/ClipEntryItem.h"
#include "browser/projects/FileEntryItem.h"
#include "browser/projects/FolderItem.h"
#include "browser/projects/ImageEntryItem.h"
#include "browser/projects/LogEntryItem.h"
#include "browser/projects/ProjectItem.h"
#include "browser/projects/ProjectModelPrivate.h"
#include "browser/projects/ProjectUser.h"
#include "browser/projects/SequenceItem.h"
#include "browser/projects/SharedResouceItem.h"
#include "database/lookup/Lookups.h"
#include "records/sequence/SequenceData.h"
#include "services/json/FailureWords.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QSet>

namespace {

// The failure with the calling thread's last service error in words.
QString projectServiceError(const QString& failure)
{
    // Call it straight after the failed call: a later service call on this thread could replace
    // the error it reads.
    return Services::withLastFailure(failure);
}

} // namespace

// Without a handler of its own the model uses the system-wide one. Members are initialised in
// declaration order, so dispatcher has to be declared ahead of root, which is built from it.
// Registration comes last, when the tree exists.
ProjectModel::ProjectModelPrivate::ProjectModelPrivate(ProjectModel* owner, SystemMessageHandler* messages)
    : dispatcher(messages ? messages : SystemMessageHandler::systemMessages())
    , root(std::make_unique<ProjectsRootItem>(dispatcher))
    , model(owner)
{
    dispatcher->addHandler(this);
}

// Unregistering first keeps messages from arriving while the tree is being taken down.
ProjectModel::ProjectModelPrivate::~ProjectModelPrivate()
{
    dispatcher->removeHandler(this);
    root.reset();
}

const QString ProjectModel::itemIdFormat = QStringLiteral("application/internal/item.id");

ProjectModel::ProjectModel(const QList<Quarn::ProjectData>& projects, QObject* parent)
    : ProjectModel(projects, nullptr, parent)
{}

// Projects passed here are all inserted, even when two share a name; the check by name is made
// only in addProject.
ProjectModel::ProjectModel(const QList<Quarn::ProjectData>& projects, SystemMessageHandler* dispatcher, QObject* parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<ProjectModelPrivate>(this, dispatcher))
{
    for (const Quarn::ProjectData& project : projects)
        insertProjectItem(project);
}

ProjectModel::~ProjectModel() = default;

TreeItem* ProjectModel::rootItem() const
{
    return d->root.get();
}

// Never returns null: an invalid index gives the root, so callers can use the result at once.
TreeItem* ProjectModel::itemForIndex(const QModelIndex& index) const
{
    if (index.isValid() && index.internalPointer())
        return static_cast<TreeItem*>(index.internalPointer());
    return d->root.get();
}

// The root, a null item and an item outside the tree all give an invalid index. Since that index
// also means the root elsewhere in the model, a caller that searched for an item must test the
// result before using it as a parent.
QModelIndex ProjectModel::indexForItem(const TreeItem* item) const
{
    if (!item || item == d->root.get() || !item->parentItem())
        return QModelIndex();
    const int row = item->row();
    if (row < 0)
        return QModelIndex();
    return createIndex(row, 0, const_cast<TreeItem*>(item));
}

QModelIndex ProjectModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= TreeItem::columnCount || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    TreeItem* child = itemForIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

// A project's parent is the root, for which indexForItem gives the invalid index that views expect
// at the top level.
QModelIndex ProjectModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || !index.internalPointer())
        return QModelIndex();
    return indexForItem(static_cast<TreeItem*>(index.internalPointer())->parentItem());
}

// Only column 0 has children, as views expect of a tree.
int ProjectModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return itemForIndex(parent)->childCount();
}

int ProjectModel::columnCount(const QModelIndex&) const
{
    return TreeItem::columnCount;
}

bool ProjectModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    const TreeItem* item = itemForIndex(parent);
    // An unfetched item claims children so that a view lets the user expand it; once fetched, the
    // real count decides, and an empty folder loses its expander.
    return item->childCount() > 0 || !item->isFetched();
}

bool ProjectModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    return !itemForIndex(parent)->isFetched();
}

// Asks the server for the contents of one project or folder, files the records under the item,
// then works out which children are new and announces those alone. The reply is used at once, so
// expanding a row waits for the server.
void ProjectModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() && parent.column() != 0)
        return;
    TreeItem* item = itemForIndex(parent);
    if (item->isFetched())
        return;
    QList<Quarn::ProjectEntryData> contents;
    if (item->kind() == TreeItem::Kind::Project) {
        qCDebug(Browser::lcProjects) << "FETCH MORE: PROJECT";
        contents = QuarnAPI::client()->getProjectContents(static_cast<ProjectItem*>(item)->projectId(), -1);
        qCDebug(Browser::lcProjects) << "  root items:" << contents.size();
    } else if (item->kind() == TreeItem::Kind::Folder) {
        auto* folder = static_cast<FolderItem*>(item);
        qCDebug(Browser::lcProjects) << "Fetch more:" << folder->folderId();
        const TreeItem* project = item->ancestorOfKind(TreeItem::Kind::Project);
        const int projectId = project ? static_cast<const ProjectItem*>(project)->projectId() : -1;
        contents = QuarnAPI::client()->getProjectContents(projectId, folder->folderId());
        qCDebug(Browser::lcProjects) << "  folder items:" << contents.size();
        folder->setItems(contents);
    } else {
        return;
    }
    // Set before filing, because insertEntryItem and insertFolderItem turn away records whose
    // parent is not fetched. It also stops a second fetch of the same item, even when the reply
    // was empty.
    item->setFetched(true);
    // The records are filed silently, then announced as inserted rows in their final places.
    const QList<TreeItem*> before = item->children();
    for (const Quarn::ProjectEntryData& record : qAsConst(contents))
        addContents(record);
    const QList<TreeItem*> after = item->children();
    // Filing only adds children, so an equal count means there is nothing to announce.
    if (after.size() == before.size())
        return;
    const QSet<TreeItem*> known(before.begin(), before.end());
    // The children are taken out again without a notice, so that the count matches what views last
    // heard when the begin calls start. The lists before and after keep the pointers meanwhile.
    while (item->childCount() > 0)
        item->takeChild(0);
    // With no earlier children one range covers them all: five new items are announced as rows 0
    // to 4.
    if (before.isEmpty()) {
        beginInsertRows(parent, 0, int(after.size()) - 1);
        for (TreeItem* child : after)
            item->insertChild(child, -1);
        endInsertRows();
        return;
    }
    for (TreeItem* child : before)
        item->insertChild(child, -1);
    // Going upwards, each new child lands at its final row because everything before it is already
    // in place. With A known and F, A, E wanted, F goes in at 0 and E at 2.
    for (int i = 0; i < after.size(); ++i) {
        TreeItem* child = after.at(i);
        if (known.contains(child))
            continue;
        beginInsertRows(parent, i, i);
        item->insertChild(child, i);
        endInsertRows();
    }
}

QVariant ProjectModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() >= TreeItem::columnCount || !index.internalPointer())
        return QVariant();
    const TreeItem* item = static_cast<TreeItem*>(index.internalPointer());
    if (role == FolderRole)
        return item->kind() == TreeItem::Kind::Folder;
    return item->data(index.column(), role);
}

QVariant ProjectModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags ProjectModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return QAbstractItemModel::flags(index);
    return itemForIndex(index)->flags(index.column());
}

bool ProjectModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !index.internalPointer())
        return false;
    TreeItem* item = itemForIndex(index);
    // Cleared first, so that a failure left from an earlier edit is not reported for this one. An
    // edit refused without a text, such as one in a folder column other than the name, returns
    // false in silence.
    item->clearFailure();
    if (!item->setData(index.column(), value)) {
        if (!item->failure().isEmpty())
            emit error(item->failure());
        return false;
    }
    // A lock change also changes the owner column.
    announceItemChanged(item);
    return true;
}

// Handles one row per call. The child's canRemove is asked before the server is, so a folder that
// still has children is refused without an error message.
bool ProjectModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (count != 1) {
        qCDebug(Browser::lcProjects) << "ProjectModel::removeRows: multi row removal not currently supported";
        return false;
    }
    TreeItem* parentItem = itemForIndex(parent);
    TreeItem* child = parentItem->child(row);
    if (!child || !child->canRemove())
        return false;
    // A project row only leaves the view; anything else goes on the server first, and stays when the
    // server keeps it.
    if (child->kind() != TreeItem::Kind::Project) {
        child->clearFailure();
        if (!child->removeFromServer()) {
            emit error(child->failure().isEmpty() ? tr("The item could not be removed.") : child->failure());
            return false;
        }
    }
    discardItem(child);
    return true;
}

bool ProjectModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

Qt::DropActions ProjectModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Names are compared exactly, and a project whose name is already in the tree is ignored.
void ProjectModel::addProject(const Quarn::ProjectData& project)
{
    if (!findProjectItemByName(d->root.get(), project.name()))
        insertProjectItem(project);
}

void ProjectModel::removeProject(const Quarn::ProjectData& project)
{
    ProjectItem* item = findProjectItemByName(d->root.get(), project.name());
    if (!item)
        return;
    // Whatever its lock: the project is gone from the list, and nothing is deleted on the server.
    discardItem(item);
}

void ProjectModel::updateProject(const Quarn::ProjectData& project)
{
    // Looked up by id, unlike addProject and removeProject, so that a renamed project is still
    // found.
    ProjectItem* item = findProjectItem(d->root.get(), project.projectID());
    if (!item)
        return;
    item->setProject(project);
    announceItemChanged(item);
}

QModelIndex ProjectModel::projectIndex(const Quarn::ProjectData& project) const
{
    return indexForItem(findProjectItemByName(d->root.get(), project.name()));
}

QList<Quarn::ProjectData> ProjectModel::projects() const
{
    QList<Quarn::ProjectData> records;
    for (const TreeItem* child : d->root->children())
        if (child->kind() == TreeItem::Kind::Project)
            records.append(static_cast<const ProjectItem*>(child)->project());
    return records;
}

AssetEntry ProjectModel::entry(const QModelIndex& index) const
{
    return itemForIndex(index)->assetEntry();
}

bool ProjectModel::isReadOnly(const QModelIndex& index) const
{
    return itemForIndex(index)->isLocked();
}

TreeItem::Kind ProjectModel::kind(const QModelIndex& index) const
{
    return itemForIndex(index)->kind();
}

ExportFolder ProjectModel::folderTree(const QModelIndex& index) const
{
    const TreeItem* item = itemForIndex(index);
    switch (item->kind()) {
    case TreeItem::Kind::Project:
    case TreeItem::Kind::Folder:
        return item->exportFolder();
    // A lone entry is wrapped in a folder without a name, so that callers get the same shape as
    // for a project or folder.
    case TreeItem::Kind::Entry: {
        ExportFolder folder;
        folder.items = item->exportItems();
        return folder;
    }
    default:
        return ExportFolder();
    }
}

void ProjectModel::fetchIfNeeded(const QModelIndex& index)
{
    if (canFetchMore(index))
        fetchMore(index);
}

void ProjectModel::removeFolder(const QModelIndex& index)
{
    // Takes the path of removeRows, so for a folder the server is asked first and its refusal is
    // emitted as an error.
    removeRows(index.row(), 1, index.parent());
}

bool ProjectModel::addFolder(const QModelIndex& index)
{
    TreeItem* item = itemForIndex(index);
    const TreeItem* project = item->ancestorOfKind(TreeItem::Kind::Project);
    if (!project) {
        emit error(tr("A folder can only be made inside a project."));
        return false;
    }
    Quarn::FolderData record;
    record.setName(tr("Untitled"));
    record.setProjectID(static_cast<const ProjectItem*>(project)->projectId());
    // Only a folder can be the parent; from any other row the new folder is filed at the project's
    // top, marked by -1.
    record.setParentFolderID(item->kind() == TreeItem::Kind::Folder ? static_cast<FolderItem*>(item)->folderId() : -1);
    if (!QuarnAPI::client()->createProjectFolder(record)) {
        emit error(projectServiceError(tr("The folder could not be made.")));
        return false;
    }
    // In a fetched item the new folder is added directly, marked as fetched because it has no
    // contents to ask for. In an unfetched one the fetch brings it along with the rest, and adding
    // it by hand would be turned away.
    if (item->isFetched())
        insertFolderItem(record, true, true);
    else
        fetchMore(index);
    return true;
}

QModelIndex ProjectModel::createSequence(const QModelIndex& index)
{
    TreeItem* item = itemForIndex(index);
    TreeItem* project = item->ancestorOfKind(TreeItem::Kind::Project);
    if (!project) {
        emit error(tr("A sequence can only be made inside a project."));
        return QModelIndex();
    }
    const bool inFolder = item->kind() == TreeItem::Kind::Folder;
    const int folderId = inFolder ? static_cast<FolderItem*>(item)->folderId() : -1;
    // The sequence goes where its server record is filed: the folder, else the project's top.
    TreeItem* container = inFolder ? item : project;
    Quarn::SequenceData record;
    record.setName(QStringLiteral("New Sequence"));
    record.setProjectID(static_cast<ProjectItem*>(project)->projectId());
    const Core::Result<Quarn::SequenceData> created = QuarnAPI::client()->createSequence(record, folderId);
    // Success alone is not enough: without a positive id the sequence could not be looked up
    // again.
    if (!created || created->sequenceID() <= 0) {
        qCWarning(Browser::lcProjects) << "Failed to create new sequence";
        emit error(Services::withReason(tr("The sequence could not be made."), created.reason()));
        return QModelIndex();
    }
    record = created.value();
    const QModelIndex containerIndex = indexForItem(container);
    // A fetched container gets its row at once. Otherwise the fetch is expected to include the new
    // sequence, and adding it by hand as well could show it twice, so the row is looked up by id.
    if (container->isFetched())
        return addSequence(containerIndex, Quarn::Sequence::sequenceForId(record.sequenceID(), 0));
    fetchMore(containerIndex);
    return indexForItem(findSequenceItem(project, record.sequenceID()));
}

// Appends a row for a sequence before any entry record for it is filed. insertEntryItem later
// finds the row by sequence id and attaches the record instead of adding a second row.
QModelIndex ProjectModel::addSequence(const QModelIndex& index, const Quarn::SequencePtr& sequence)
{
    TreeItem* item = itemForIndex(index);
    TreeItem* project = item->ancestorOfKind(TreeItem::Kind::Project);
    if (!project || !sequence)
        return QModelIndex();
    // Entries hold no children: a sequence made at one goes beside it.
    if (item->kind() == TreeItem::Kind::Entry)
        item = item->parentItem();
    const QModelIndex parentIndex = indexForItem(item);
    const int position = item->childCount();
    beginInsertRows(parentIndex, position, position);
    auto* sequenceItem = new SequenceItem(sequence, Browser::ProjectUser::currentOwner(), item);
    connect(sequenceItem, &TreeItem::changed, this, &ProjectModel::onItemChanged);
    sequence->setProjectName(static_cast<ProjectItem*>(project)->project().name());
    item->insertChild(sequenceItem, -1);
    endInsertRows();
    const QModelIndex created = indexForItem(sequenceItem);
    emit dataChanged(created, created.siblingAtColumn(TreeItem::columnCount - 1));
    return created;
}

// Tries the cheap ways first: the items in the tree, then the project's top level, then a folder
// whose remembered contents name the sequence, and last the server. The later steps may fetch, so
// rows can be inserted before this returns.
QModelIndex ProjectModel::indexForEntry(const AssetEntry& entry)
{
    ProjectItem* project = findProjectItem(d->root.get(), entry.projectId);
    if (!project || !entry.sequence)
        return QModelIndex();
    const int sequenceId = entry.sequence->sequenceId();
    if (SequenceItem* item = findSequenceItem(project, sequenceId))
        return indexForItem(item);
    fetchIfNeeded(indexForItem(project));
    if (SequenceItem* item = findSequenceItem(project, sequenceId))
        return indexForItem(item);
    if (FolderItem* folder = findFolderHoldingSequence(project, sequenceId)) {
        fetchIfNeeded(indexForItem(folder));
        return indexForItem(findSequenceItem(project, sequenceId));
    }
    // Otherwise the server says where the sequence is filed: its folders are opened from the top.
    const QList<Quarn::ProjectEntryData> records = QuarnAPI::client()->getSequenceProjectEntries(sequenceId);
    if (records.isEmpty())
        return QModelIndex();
    // Built from the sequence's folder upwards and prepended, so the outermost folder comes first.
    // For a sequence in 7, within 5, within 3, with 3 already in the tree, the chain is 3, 5, 7.
    // The walk stops at a known folder, at the project's top, or at an id seen before, so a
    // circular reply cannot keep it running.
    QList<int> chain;
    QSet<int> seen;
    for (int folderId = records.first().parentFolderID(); folderId > 0 && !seen.contains(folderId);) {
        seen.insert(folderId);
        chain.prepend(folderId);
        if (findFolderItem(project, folderId))
            break;
        folderId = QuarnAPI::client()->getProjectFolder(folderId).parentFolderID();
    }
    // The order matters: opening 3 puts 5 in the tree, and opening 5 puts 7 there. A folder that
    // fails to appear ends the search.
    for (int folderId : qAsConst(chain)) {
        FolderItem* folder = findFolderItem(project, folderId);
        if (!folder)
            return QModelIndex();
        fetchIfNeeded(indexForItem(folder));
    }
    return indexForItem(findSequenceItem(project, sequenceId));
}

namespace {

bool projectNameMatches(const TreeItem* item, const QString& text)
{
    return item->displayName().contains(text, Qt::CaseInsensitive);
}

} // namespace

// Decides whether a filter keeps a row. Projects and folders stay when their name matches or when
// something below them is accepted, so the path to a match remains visible. Only loaded children
// are examined; the search does not call fetchMore.
bool ProjectModel::acceptsRow(const QModelIndex& index, const QString& text, bool showSequences, bool showClips,
                              bool showImagesAndFiles) const
{
    if (!index.isValid())
        return false;
    const TreeItem* item = itemForIndex(index);
    const auto anyChildAccepted = [&] {
        for (int row = 0; row < item->childCount(); ++row)
            if (acceptsRow(this->index(row, 0, index.siblingAtColumn(0)), text, showSequences, showClips,
                           showImagesAndFiles))
                return true;
        return false;
    };
    switch (item->kind()) {
    case TreeItem::Kind::Project:
        return text.isEmpty() || projectNameMatches(item, text) || anyChildAccepted();
    case TreeItem::Kind::Folder:
        if (!text.isEmpty() && projectNameMatches(item, text))
            return true;
        // The three type switches hide entries only: with no text, a folder stays even when all
        // its entries are hidden.
        return anyChildAccepted() || text.isEmpty();
    case TreeItem::Kind::Entry: {
        if (item->alwaysMatchesFilter())
            return true;
        const AssetEntry entry = item->assetEntry();
        const bool matches = text.isEmpty() || projectNameMatches(item, text);
        if (!matches)
            return false;
        if (showSequences && entry.hasValidSequence())
            return true;
        if (showClips && (entry.hasValidClip() || entry.logEntryId > 0))
            return true;
        return showImagesAndFiles && (entry.hasValidImage() || entry.hasValidFile());
    }
    default:
        return false;
    }
}

void ProjectModel::insertProjectItem(const Quarn::ProjectData& project)
{
    const int position = d->root->childCount();
    beginInsertRows(QModelIndex(), position, position);
    auto* item = new ProjectItem(project, d->root.get());
    d->root->insertChild(item, -1);
    connect(item, &TreeItem::changed, this, &ProjectModel::onItemChanged);
    endInsertRows();
    const QModelIndex created = indexForItem(item);
    emit dataChanged(created, created.siblingAtColumn(TreeItem::columnCount - 1));
}

void ProjectModel::insertEntryItem(const Quarn::ProjectEntryData& entry, bool notify)
{
    qCDebug(Browser::lcProjects) << "addEntry:" << entry.itemKind() << entry.projectEntryID()
                                 << "parent:" << entry.parentFolderID();
    ProjectItem* project = findProjectItem(d->root.get(), entry.projectID());
    if (!project)
        return;
    // Prevents a second row when the same entry is delivered twice. Ids of 0 or less are not
    // compared, so they cannot match one another.
    if (entry.projectEntryID() > 0 && findEntryItem(project, entry.projectEntryID()))
        return;
    const int kind = entry.itemKind();
    if (kind == Quarn::ProjectEntryData::KindSequence) {
        // A sequence made in this client gets its server record here.
        if (SequenceItem* item = findSequenceItem(project, entry.itemID())) {
            item->setEntryRecord(entry);
            return;
        }
    }
    // Unsupported kinds leave before beginInsertRows, which must be followed by its end call. It
    // also means that the default case further down can only be a shared resource.
    switch (kind) {
    case Quarn::ProjectEntryData::KindSequence:
    case Quarn::ProjectEntryData::KindClip:
    case Quarn::ProjectEntryData::KindLogEntry:
    case Quarn::ProjectEntryData::KindFile:
    case Quarn::ProjectEntryData::KindImage:
    case Quarn::ProjectEntryData::KindSharedResource:
        break;
    default:
        qCWarning(Browser::lcProjects) << "project entry type not supported" << kind;
        return;
    }
    TreeItem* parent = project;
    if (entry.parentFolderID() != -1) {
        parent = findFolderItem(project, entry.parentFolderID());
        if (!parent)
            return;
    }
    // Adding to an unfetched parent would show part of its contents; the later fetch asks for all
    // of them.
    if (!parent->isFetched())
        return;
    const int position = parent->childCount();
    const QModelIndex parentIndex = indexForItem(parent);
    // notify is false when addContents files a reply, since fetchMore announces those rows itself.
    if (notify)
        beginInsertRows(parentIndex, position, position);
    EntryItemBase* item = nullptr;
    switch (kind) {
    case Quarn::ProjectEntryData::KindSequence:
        item = new SequenceItem(entry, parent);
        break;
    case Quarn::ProjectEntryData::KindClip:
        item = new ClipEntryItem(entry, parent);
        break;
    case Quarn::ProjectEntryData::KindLogEntry:
        item = new LogEntryItem(entry, parent);
        break;
    case Quarn::ProjectEntryData::KindFile:
        item = new FileEntryItem(entry, parent);
        break;
    case Quarn::ProjectEntryData::KindImage:
        item = new ImageEntryItem(entry, parent);
        break;
    default:
        item = new SharedResouceItem(entry, parent);
        break;
    }
    parent->insertChild(item, position);
    connect(item, &TreeItem::changed, this, &ProjectModel::onItemChanged);
    if (notify) {
        endInsertRows();
        const QModelIndex created = indexForItem(item);
        emit dataChanged(created, created.siblingAtColumn(TreeItem::columnCount - 1));
    }
}

void ProjectModel::insertFolderItem(const Quarn::FolderData& folder, bool notify, bool fetched)
{
    qCDebug(Browser::lcProjects) << "addFolder:" << folder.name() << folder.projectFolderID()
                                 << "parent:" << folder.parentFolderID();
    ProjectItem* project = findProjectItem(d->root.get(), folder.projectID());
    if (!project || findFolderItem(project, folder.projectFolderID()))
        return;
    TreeItem* parent = project;
    if (folder.parentFolderID() != -1) {
        parent = findFolderItem(project, folder.parentFolderID());
        if (!parent)
            return;
    }
    if (!parent->isFetched())
        return;
    // Folders stay ahead of entries: with folders at rows 0 and 1 and entries from row 2, a new
    // folder goes to row 2 and the entries move down.
    const int position = parent->lastIndexOfKind(TreeItem::Kind::Folder) + 1;
    const QModelIndex parentIndex = indexForItem(parent);
    if (notify)
        beginInsertRows(parentIndex, position, position);
    auto* item = new FolderItem(folder, fetched, parent);
    parent->insertChild(item, position);
    connect(item, &TreeItem::changed, this, &ProjectModel::onItemChanged);
    if (notify) {
        endInsertRows();
        const QModelIndex created = indexForItem(item);
        emit dataChanged(created, created.siblingAtColumn(TreeItem::columnCount - 1));
    }
}

// Files a record and then the records nested in it, parent first, because a child is placed by
// finding its folder in the tree.
void ProjectModel::addContents(const Quarn::ProjectEntryData& entry)
{
    const int kind = entry.itemKind();
    if (kind == Quarn::ProjectEntryData::KindFolder) {
        insertFolderItem(entry.folder(), false, false);
        // What the reply says the folder holds, for finding the folder of a sequence.
        if (FolderItem* folder = findFolderItem(d->root.get(), entry.folder().projectFolderID()))
            if (!entry.children().isEmpty())
                folder->setItems(entry.children());
    } else if (kind != Quarn::ProjectEntryData::KindUnknown && kind != Quarn::ProjectEntryData::KindOther) {
        insertEntryItem(entry, false);
    }
    // Children of a folder added just now are turned away, as that folder is not fetched; they
    // remain in its items and can get rows when it is opened.
    for (const Quarn::ProjectEntryData& child : entry.children())
        addContents(child);
}

// Moves an item within this tree only; no server call is made here. Serials that name nothing, and
// a drop on the present parent, are refused without a warning.
bool ProjectModel::moveItem(int itemSerial, int targetSerial)
{
    TreeItem* item = findItemBySerial(d->root.get(), itemSerial);
    TreeItem* target = findItemBySerial(d->root.get(), targetSerial);
    if (!item || !target || item == target || item->parentItem() == target)
        return false;
    // A project lives only at the top, and nothing moves into its own subtree.
    if (item->kind() == TreeItem::Kind::Project || item->kind() == TreeItem::Kind::Root
        || (target->kind() != TreeItem::Kind::Project && target->kind() != TreeItem::Kind::Folder)
        || target->isWithin(item)) {
        qCWarning(Browser::lcProjects) << "ProjectModel::moveItem: refusing to move item" << itemSerial << "into"
                                       << targetSerial;
        return false;
    }
    TreeItem* oldParent = item->parentItem();
    const int row = item->row();
    // Right behind the target's folders, for folders and entries alike. The row stays valid when
    // the item is taken out, because the item comes from a different parent.
    const int position = target->lastIndexOfKind(TreeItem::Kind::Folder) + 1;
    // Called before the tree changes, as Qt requires, and nothing is touched when it refuses the
    // move.
    if (!beginMoveRows(indexForItem(oldParent), row, row, indexForItem(target), position))
        return false;
    oldParent->takeChild(row);
    target->insertChild(item, position);
    endMoveRows();
    return true;
}

// Removes an item and its row from the model without asking the server. The item is deleted last,
// after views have been told, because their indexes hold a plain pointer to it.
void ProjectModel::discardItem(TreeItem* item)
{
    TreeItem* parent = item->parentItem();
    const int row = item->row();
    beginRemoveRows(indexForItem(parent), row, row);
    parent->takeChild(row);
    endRemoveRows();
    delete item;
}

void ProjectModel::removeEntryItem(int projectEntryId)
{
    EntryItemBase* item = findEntryItem(d->root.get(), projectEntryId);
    if (item)
        discardItem(item);
}

void ProjectModel::removeFolderItem(int folderId)
{
    FolderItem* item = findFolderItem(d->root.get(), folderId);
    if (item)
        discardItem(item);
}

// Adds an entry known only by id. The tree is searched first, which spares the server call when
// the row exists; a record without a positive id means there is nothing to add.
void ProjectModel::loadEntry(int projectId, int projectEntryId)
{
    ProjectItem* project = findProjectItem(d->root.get(), projectId);
    if (!project || findEntryItem(project, projectEntryId))
        return;
    const Quarn::ProjectEntryData record = QuarnAPI::client()->getProjectEntry(projectEntryId);
    if (record.projectEntryID() <= 0)
        return;
    insertEntryItem(record, true);
}

// Works like loadEntry for a folder. With fetched set, the folder counts as complete and is not
// fetched when opened.
void ProjectModel::loadFolder(int projectId, int folderId, bool fetched)
{
    ProjectItem* project = findProjectItem(d->root.get(), projectId);
    if (!project || findFolderItem(project, folderId))
        return;
    const Quarn::FolderData record = QuarnAPI::client()->getProjectFolder(folderId);
    if (record.projectFolderID() <= 0)
        return;
    insertFolderItem(record, true, fetched);
}

// An empty name means unlocked and is stored as an owner with id -1. The current user's owner is
// taken whole from ProjectUser; for others the id is looked up by name. An unchanged name ends
// early, so no lookup or repaint follows.
void ProjectModel::setEntryLock(int projectEntryId, const QString& ownerName)
{
    EntryItemBase* item = findEntryItem(d->root.get(), projectEntryId);
    if (!item || item->entryRecord().owner().name() == ownerName)
        return;
    Quarn::Owner owner;
    if (ownerName.isEmpty())
        owner = Quarn::Owner(QString(), -1);
    else if (ownerName == Browser::ProjectUser::currentName())
        owner = Browser::ProjectUser::currentOwner();
    else
        owner = Quarn::Owner(ownerName, userIdForName(ownerName));
    item->setLockOwner(owner);
    announceItemChanged(item);
}

// Changes the shown name only. A name already in place is ignored, so the same rename is not
// announced twice.
void ProjectModel::renameFolder(int folderId, const QString& name)
{
    FolderItem* folder = findFolderItem(d->root.get(), folderId);
    if (!folder || folder->displayName() == name)
        return;
    folder->applyRename(name);
    announceItemChanged(folder);
}

void ProjectModel::renameEntry(int projectId, int projectEntryId, const QString& name)
{
    ProjectItem* project = findProjectItem(d->root.get(), projectId);
    EntryItemBase* item = project ? findEntryItem(project, projectEntryId) : nullptr;
    if (!item)
        return;
    item->applyRename(name);
    announceItemChanged(item);
}

namespace {

// Searches depth first, testing start itself before its children, and returns the first match or
// null. Only loaded items are seen. The typed finders cast the result without a check, so each of
// their tests must confirm the kind first.
template <typename Match> TreeItem* findProjectTreeItem(TreeItem* start, const Match& match)
{
    if (!start)
        return nullptr;
    if (match(start))
        return start;
    for (TreeItem* child : start->children())
        if (TreeItem* found = findProjectTreeItem(child, match))
            return found;
    return nullptr;
}

} // namespace

ProjectItem* ProjectModel::findProjectItem(TreeItem* start, int projectId)
{
    return static_cast<ProjectItem*>(findProjectTreeItem(start, [projectId](const TreeItem* item) {
        return item->kind() == TreeItem::Kind::Project
            && static_cast<const ProjectItem*>(item)->projectId() == projectId;
    }));
}

ProjectItem* ProjectModel::findProjectItemByName(TreeItem* start, const QString& name)
{
    return static_cast<ProjectItem*>(findProjectTreeItem(start, [&name](const TreeItem* item) {
        return item->kind() == TreeItem::Kind::Project
            && static_cast<const ProjectItem*>(item)->project().name() == name;
    }));
}

EntryItemBase* ProjectModel::findEntryItem(TreeItem* start, int projectEntryId)
{
    return static_cast<EntryItemBase*>(findProjectTreeItem(start, [projectEntryId](const TreeItem* item) {
        return item->kind() == TreeItem::Kind::Entry
            && static_cast<const EntryItemBase*>(item)->projectEntryId() == projectEntryId;
    }));
}

FolderItem* ProjectModel::findFolderItem(TreeItem* start, int folderId)
{
    return static_cast<FolderItem*>(findProjectTreeItem(start, [folderId](const TreeItem* item) {
        return item->kind() == TreeItem::Kind::Folder && static_cast<const FolderItem*>(item)->folderId() == folderId;
    }));
}

SequenceItem* ProjectModel::findSequenceItem(TreeItem* start, int sequenceId)
{
    return static_cast<SequenceItem*>(findProjectTreeItem(start, [sequenceId](const TreeItem* item) {
        if (item->kind() != TreeItem::Kind::Entry)
            return false;
        // The kind Entry covers several classes, so isSequenceEntry has to pass before the cast to
        // SequenceItem further down.
        const auto* entry = static_cast<const EntryItemBase*>(item);
        if (!entry->isSequenceEntry())
            return false;
        // A stored sequence not yet loaded has no id of its own: its record names it.
        if (entry->entryRecord().itemID() == sequenceId)
            return true;
        const Quarn::SequencePtr sequence = static_cast<const SequenceItem*>(entry)->sequence();
        return sequence && sequence->sequenceId() == sequenceId;
    }));
}

FolderItem* ProjectModel::findFolderHoldingSequence(TreeItem* start, int sequenceId)
{
    return static_cast<FolderItem*>(findProjectTreeItem(start, [sequenceId](const TreeItem* item) {
        if (item->kind() != TreeItem::Kind::Folder)
            return false;
        // Reads the folder's remembered records, not its rows, so an unopened folder can be found
        // too.
        for (const Quarn::ProjectEntryData& record : static_cast<const FolderItem*>(item)->items())
            if (record.itemKind() == Quarn::ProjectEntryData::KindSequence && record.itemID() == sequenceId)
                return true;
        return false;
    }));
}

TreeItem* ProjectModel::findItemBySerial(TreeItem* start, int serial)
{
    return findProjectTreeItem(start, [serial](const TreeItem* item) { return item->serial() == serial; });
}

// Relies on sender() to know the item, so it works only as a slot connected to an item's signal.
void ProjectModel::onItemChanged()
{
    auto* item = qobject_cast<TreeItem*>(sender());
    if (!item)
        return;
    qCDebug(Browser::lcProjects) << "ProjectModel::onItemChanged";
    announceItemChanged(item);
}

void ProjectModel::announceItemChanged(TreeItem* item)
{
    // Forgotten before the signal, so that a view reading the row in response gets the new name.
    // An item outside the tree has no valid index and nothing is emitted.
    item->forgetShownName();
    const QModelIndex first = indexForItem(item);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(TreeItem::columnCount - 1));
}
