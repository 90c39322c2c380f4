/*
 * Fills the payload of drags out of the project tree and carries out the drops onto it. A drop
 * that holds the tree's own serials ends as moves; otherwise the list formats are first collected
 * into sequence entries and assets, which then go one by one to dropSequenceEntry() and
 * dropAssetEntry(). Those add to a sequence or build a project entry record, which
 * storeDroppedEntry() creates on the server before the tree shows it. File URLs count only when
 * nothing was collected; an AAF import is then parked in the private object and started from the
 * event loop.
 */
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/aafimport/AafImportDialog.h"
#include "browser/assets/DragData.h"
#include "browser/projects/FolderItem.h"
#include "browser/projects/ItemSerials.h"
#include "browser/projects/ProjectItem.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/ProjectModelPrivate.h"
#include "browser/projects/ProjectUser.h"
#include "browser/projects/SequenceItem.h"
#include "browser/sequences/DropPayloads.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "services/json/FailureWords.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

namespace {

// Read anew for each entry dropped on a sequence, so a changed setting counts from the next entry
// on; false when nothing is stored.
const Key projectDropMixedContainersKey = registerSettingsKey("mediabrowser/sequence-allow-mixed-containers");

// A live clip for a dropped id; ids no server gives are refused with a log line.
Quarn::ClipPtr projectDroppedClip(int clipId)
{
    if (clipId <= 0) {
        qCWarning(Browser::lcProjects) << "ProjectModel::dropMimeData: ignoring the clip id" << clipId;
        return Quarn::ClipPtr();
    }
    return Quarn::Clip::clipForId(clipId, Quarn::Load::Queued);
}

// Tests the id only and leaves the lookup to the caller, since images and files come from
// different classes. The word passed in serves the log line alone.
bool projectDroppedIdUsable(int id, const char* what)
{
    if (id > 0)
        return true;
    qCWarning(Browser::lcProjects) << "ProjectModel::dropMimeData: ignoring the" << what << "id" << id;
    return false;
}

// One collected sequence entry of a drop, with the log entry it stands for (-1 for none).
struct ProjectDroppedEntry
{
    Quarn::SequenceEntry entry;
    // Above 0, a project or folder files the log entry itself instead of a new clip entry; a
    // sequence target ignores it and takes the clip range.
    int logEntryId = -1;
};

QString projectDropServiceError(const QString& failure)
{
    return Services::withLastFailure(failure);
}

// Depth first, the item before its children. The QDebug goes by value because its copies share one
// stream: the whole recursion ends up in a single message, written when the last copy is gone.
void dumpProjectItem(QDebug debug, const TreeItem* item)
{
    debug << "Entry @" << static_cast<const void*>(item) << "\n";
    if (item->childCount() == 0)
        return;
    debug << "Children:\n";
    for (const TreeItem* child : item->children())
        dumpProjectItem(debug, child);
}

} // namespace

// The base class offers a drop only for data with at least one of these formats, so a format that
// dropMimeData() learns to read must be listed here too. The URI list stands for the file URLs of
// an AAF drop.
QStringList ProjectModel::mimeTypes() const
{
    namespace P = Browser::DropPayloads;
    return {QStringLiteral("text/uri-list"),
            P::clipIdListFormat,
            P::imageIdListFormat,
            P::fileIdListFormat,
            P::clipMarkFormat,
            P::sequenceEntryListFormat,
            P::logEntryListFormat,
            itemIdFormat};
}

QMimeData* ProjectModel::mimeData(const QModelIndexList& indexes) const
{
    auto* mime = new Browser::ItemSerials::ItemMimeData;
    QList<int> serials;
    ExportFolder folders;
    QList<AssetEntry> rows;
    // A view hands over one index per selected cell. Only column 0 counts, so a row selected
    // across three columns gives one serial, not three.
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.column() != 0)
            continue;
        const TreeItem* item = itemForIndex(index);
        // Taken before the kind is looked at, so an entry whose asset rows are all left out below
        // can still be moved within the tree.
        serials.append(item->serial());
        switch (item->kind()) {
        case TreeItem::Kind::Project:
        case TreeItem::Kind::Folder:
            // Containers travel as a folder tree; their contents are not added to the flat rows.
            folders.folders.append(item->exportFolder());
            break;
        case TreeItem::Kind::Entry:
            for (const AssetEntry& row : item->assetEntries()) {
                // Empty sequences and log entries without a clip have nothing to hand on.
                const bool keep = row.clip || (row.sequence && row.sequence->entryCount() > 0) || row.image || row.file;
                if (keep)
                    rows.append(row);
            }
            break;
        default:
            break;
        }
    }
    handleDrag(mime, rows, folders.folders.isEmpty() ? nullptr : &folders);
    if (!serials.isEmpty())
        mime->setData(itemIdFormat, Browser::ItemSerials::writeSerials(serials));
    return mime;
}

// The action and the column play no part: the payload and the target's kind decide what happens. A
// locked target refuses everything, moves and AAF files included.
bool ProjectModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent)
{
    namespace P = Browser::DropPayloads;
    qCDebug(Browser::lcProjects) << "ProjectModel::dropMimeData";
    TreeItem* target = itemForIndex(parent);
    if (!data || !target || target->isLocked())
        return false;
    const bool container = target->kind() == TreeItem::Kind::Project || target->kind() == TreeItem::Kind::Folder;

    // The tree's own items move; such a drag is never filed again from its list formats.
    const QList<int> serials = Browser::ItemSerials::ownSerials(data, itemIdFormat);
    // mimeData() writes list formats beside the serials, so this branch returns even when nothing
    // moved; going on would file copies of the dragged items.
    if (!serials.isEmpty()) {
        qCDebug(Browser::lcProjects) << "Item ids:" << serials;
        bool moved = false;
        for (int serial : serials) {
            // Looked up again by serial, since the item may have left the tree after the drag
            // began. Skipped are locked items, projects, items already under the target, and a
            // folder dropped into its own subtree, which would cut that subtree off from the root.
            TreeItem* item = findItemBySerial(d->root.get(), serial);
            if (!item || item->isLocked() || item->parentItem() == target || !container
                || item->kind() == TreeItem::Kind::Project || target->isWithin(item))
                continue;
            // Fetched before the move is stored, while the server still has the item under its old
            // parent; a fetch afterwards could bring the moved item in a second time.
            if (!target->isFetched())
                fetchMore(parent);
            if (!moveItem(item->serial(), target->serial()))
                continue;
            // Only after a successful move: both calls work from the item's new place in the tree.
            item->updateProjectId();
            item->storeParent();
            moved = true;
        }
        // True once one item has moved: of three serials with one locked, two move and the drop
        // counts as done.
        return moved;
    }

    // Each format present adds to these lists independently of the others; nothing reaches a
    // sequence or the server until all are read.
    QList<ProjectDroppedEntry> entries;
    QList<AssetEntry> assets;
    if (data->hasFormat(P::clipMarkFormat)) {
        if (const std::optional<P::ClipMark> mark = P::readClipMark(data->data(P::clipMarkFormat))) {
            qCDebug(Browser::lcProjects) << "Timecodes:" << mark->in.toString() << mark->out.toString();
            if (const Quarn::ClipPtr clip = projectDroppedClip(mark->clipId))
                entries.append(
                    {Quarn::SequenceEntry(clip, mark->in, mark->out, clip->displayName(), mark->thumbnail, QString()),
                     -1});
        }
    }
    // A bare clip id stands for the whole clip, from its start to its end timecode.
    if (data->hasFormat(P::clipIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::clipIdListFormat), P::clipIdListFormat);
        qCDebug(Browser::lcProjects) << "Clip ids:" << ids;
        for (int id : ids)
            if (const Quarn::ClipPtr clip = projectDroppedClip(id))
                entries.append({Quarn::SequenceEntry(clip, clip->startTimecode(), clip->endTimecode(),
                                                     clip->displayName(), QImage(), QString()),
                                -1});
    }
    if (data->hasFormat(P::imageIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::imageIdListFormat), P::imageIdListFormat);
        qCDebug(Browser::lcProjects) << "Image ids:" << ids;
        for (int id : ids)
            if (projectDroppedIdUsable(id, "image"))
                assets.append(AssetEntry(Quarn::Image::imageForId(id, Quarn::Load::Queued)));
    }
    if (data->hasFormat(P::fileIdListFormat)) {
        const QList<int> ids = P::readIntList(data->data(P::fileIdListFormat), P::fileIdListFormat);
        qCDebug(Browser::lcProjects) << "File ids:" << ids;
        for (int id : ids)
            if (projectDroppedIdUsable(id, "file"))
                assets.append(AssetEntry(Quarn::File::fileForId(id, Quarn::Load::Queued)));
    }
    if (data->hasFormat(P::sequenceEntryListFormat)) {
        for (const P::EntryRecord& record : P::readSequenceEntryList(data->data(P::sequenceEntryListFormat))) {
            const Quarn::ClipPtr clip = projectDroppedClip(record.clipId);
            if (!clip)
                continue;
            qCDebug(Browser::lcProjects) << "Sequence entry:" << record.name;
            entries.append(
                {Quarn::SequenceEntry(clip, record.in, record.out, record.name, record.thumbnail, record.comment), -1});
        }
    }
    if (data->hasFormat(P::logEntryListFormat)) {
        // A project or folder files a log entry once per drop, while a sequence may take it
        // repeatedly. Ids 7, 7, 0, 0 with usable clips give three entries on a folder (7, 0, 0)
        // and four on a sequence, as ids of 0 or below are never treated as repeats.
        QSet<int> taken;
        for (const P::EntryRecord& record : P::readLogEntryList(data->data(P::logEntryListFormat))) {
            qCDebug(Browser::lcProjects) << "Log entry:" << record.name;
            if (container && record.logEntryId > 0 && taken.contains(record.logEntryId))
                continue;
            const Quarn::ClipPtr clip = projectDroppedClip(record.clipId);
            if (!clip)
                continue;
            // Noted only once the clip proved usable, so a record with a bad clip id does not
            // block a later one with the same log entry id.
            taken.insert(record.logEntryId);
            entries.append(
                {Quarn::SequenceEntry(clip, record.in, record.out, record.name, record.thumbnail, record.comment),
                 record.logEntryId});
        }
    }

    if (entries.isEmpty() && assets.isEmpty()) {
        if (!data->hasUrls())
            return false;
        qCDebug(Browser::lcProjects) << "urls ";
        // One import per drop: the first AAF file, and only into a project.
        for (const QUrl& url : data->urls()) {
            // Empty for a URL that is not a local file; the suffix test then skips it. Of
            // "notes.txt", "cut.AAF" and "b.aaf", the second is taken and the third never looked
            // at.
            const QString path = url.toLocalFile();
            qCDebug(Browser::lcProjects) << "url " << path;
            if (QFileInfo(path).suffix().compare(QLatin1String("aaf"), Qt::CaseInsensitive) != 0)
                continue;
            if (target->kind() != TreeItem::Kind::Project)
                return false;
            d->pendingAafPath = path;
            d->pendingAafProject = static_cast<ProjectItem*>(target)->project();
            // Runs once control is back in the event loop, so the modal dialog does not open
            // inside the drag and drop handling. With the private object as context, the call is
            // dropped if the model is deleted first. True therefore means that the import was
            // scheduled, not that it was done.
            QTimer::singleShot(0, d.get(), &ProjectModelPrivate::importAAF);
            return true;
        }
        return false;
    }

    // The check spares walking the target's subtree when nobody reads the log. A named stream is
    // needed because qCDebug() ends its message with the statement, while the dump adds to it over
    // several calls.
    if (Browser::lcProjects().isDebugEnabled()) {
        QDebug debug = QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO).debug(Browser::lcProjects());
        debug << "Dropped" << entries.size() << "entries on:";
        dumpProjectItem(debug, target);
        debug << "row:" << row;
    }
    bool result = false;
    int accepted = 0;
    // Only accepted entries advance the row: with row 4 and three entries of which the second is
    // refused, the calls get rows 4, 5 and 5. A row of -1 stays -1, and each entry then goes to
    // the end of the sequence as it stands at that moment.
    for (const ProjectDroppedEntry& dropped : qAsConst(entries)) {
        // Entries dropped at one row keep their order.
        if (dropSequenceEntry(parent, dropped.entry, row == -1 ? -1 : row + accepted, dropped.logEntryId)) {
            result = true;
            ++accepted;
        }
    }
    // The call stands left of the ||, so an earlier success does not short-circuit the remaining
    // assets.
    for (const AssetEntry& asset : qAsConst(assets))
        result = dropAssetEntry(parent, asset) || result;
    return result;
}

namespace {

// The folder record of a drop target: the folder's, or an empty one of a valid project; false when
// the target is neither.
bool projectDropFolder(const TreeItem* target, Quarn::FolderData* folder)
{
    if (target->kind() == TreeItem::Kind::Folder) {
        *folder = static_cast<const FolderItem*>(target)->folderData();
        qCDebug(Browser::lcProjects) << "Dropped on a folder:" << folder->name();
        return true;
    }
    if (target->kind() != TreeItem::Kind::Project)
        return false;
    const Quarn::ProjectData& project = static_cast<const ProjectItem*>(target)->project();
    if (!project.isValid())
        return false;
    qCDebug(Browser::lcProjects) << "Dropped on a project:" << project.name();
    *folder = Quarn::FolderData();
    // At a project's top level there is no folder; storeDroppedEntry() copies this -1 into the
    // record as its parent folder.
    folder->setProjectFolderID(-1);
    folder->setProjectID(project.projectID());
    return true;
}

} // namespace

bool ProjectModel::dropSequenceEntry(const QModelIndex& parent, const Quarn::SequenceEntry& entry, int row,
                                     int logEntryId)
{
    TreeItem* target = itemForIndex(parent);
    // The order of the tests matters: the kind makes the first cast valid, and isSequenceEntry()
    // the cast to SequenceItem below.
    if (target->kind() == TreeItem::Kind::Entry && static_cast<EntryItemBase*>(target)->isSequenceEntry()) {
        const Quarn::SequencePtr sequence = static_cast<SequenceItem*>(target)->sequence();
        if (!sequence)
            return false;
        qCDebug(Browser::lcProjects) << "Dropped on a sequence:" << sequence->baseName();
        const int position = row == -1 ? sequence->entryCount() : row + 1;
        const bool mixed = Settings::instance()->value(projectDropMixedContainersKey, false).toBool();
        QString reason;
        if (!sequence->canAddClip(entry.clip(), mixed, &reason)) {
            qCDebug(Browser::lcProjects) << "ProjectModel::dropSequenceEntry: refused:" << reason;
            return false;
        }
        sequence->addEntry(entry, position);
        return true;
    }
    Quarn::FolderData folder;
    if (!projectDropFolder(target, &folder))
        return false;
    // Only entries without a stored record of their own are filed; those that dropMimeData()
    // builds come without one.
    if (entry.record().entryID() != -1)
        return false;
    Quarn::ProjectEntryData record;
    // The log entry id wins over the clip: the project entry then refers to the log entry, and no
    // clip entry is created.
    if (logEntryId > 0) {
        record.setLogEntryID(logEntryId);
    } else if (const Quarn::ClipPtr clip = entry.clip(); clip && clip->isValid()) {
        // Not hasValidClip(): that also wants a sequence's key, which a dropped entry never has.
        const Media::Timecode in = entry.inTime().isNull() ? clip->startTimecode() : entry.inTime();
        // Each end falls back on its own: for a clip from 01:00:00:00 to 01:00:10:00, an entry
        // with only an in time of 01:00:04:00 is stored as 01:00:04:00 to 01:00:10:00.
        const Media::Timecode out = entry.outTime().isNull() ? clip->endTimecode() : entry.outTime();
        Quarn::ProjectClipEntryData clipEntry(clip->clipId(), in, out,
                                              entry.name().isEmpty() ? clip->displayName() : entry.name(), QString(),
                                              entry.comment());
        if (!QuarnAPI::client()->createProjectClipEntry(clipEntry)) {
            emit error(projectDropServiceError(tr("The clip could not be added to the project.")));
            return false;
        }
        // The clip entry has to be created first, because its id exists only after that call and
        // is what the project entry refers to.
        record.setProjectClipID(clipEntry.entryID());
    } else {
        return false;
    }
    return storeDroppedEntry(parent, folder, record);
}

// Takes the record by value, with just its content id set by the caller; place and owner are
// filled in here, so clips, log entries, images and files are all stored alike.
bool ProjectModel::storeDroppedEntry(const QModelIndex& parent, const Quarn::FolderData& folder,
                                     Quarn::ProjectEntryData record)
{
    record.setParentFolderID(folder.projectFolderID());
    record.setProjectID(folder.projectID());
    record.setOwner(Browser::ProjectUser::currentOwner());
    if (!QuarnAPI::client()->createProjectEntry(record)) {
        emit error(projectDropServiceError(tr("The entry could not be added to the project.")));
        return false;
    }
    // A target already fetched needs the new row inserted by hand. One not yet fetched loads its
    // contents now, the new entry among them, so inserting it as well would show it twice.
    if (itemForIndex(parent)->isFetched())
        insertEntryItem(record, true);
    else
        fetchMore(parent);
    return true;
}

// Images and files go into projects and folders only; a sequence target is refused by
// projectDropFolder(). With both set, the image is the one stored.
bool ProjectModel::dropAssetEntry(const QModelIndex& parent, const AssetEntry& entry)
{
    TreeItem* target = itemForIndex(parent);
    Quarn::FolderData folder;
    if (!projectDropFolder(target, &folder))
        return false;
    Quarn::ProjectEntryData record;
    if (entry.image)
        record.setImageID(entry.image->essenceId());
    else if (entry.file)
        record.setFileID(entry.file->fileId());
    else
        return false;
    return storeDroppedEntry(parent, folder, record);
}

// Started by the timer that dropMimeData() sets, with the path and project parked there. exec()
// returns only when the dialog is closed.
void ProjectModel::ProjectModelPrivate::importAAF()
{
    if (!pendingAafProject.isValid() || pendingAafPath.isEmpty())
        return;
    AafImportDialog dialog;
    dialog.setFile(pendingAafPath, pendingAafProject);
    dialog.exec();
}
