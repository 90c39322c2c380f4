/*
 * Turns dragged rows into mime data in two separate passes over the same entries. The first
 * collects file paths in one shared list, making an interchange file per entry or a project file
 * for several, and adds them as URLs. Its grouping and expanding steps rewrite a private copy of
 * the list, so the second pass, which writes the id formats, still sees the rows as they were
 * dragged. In the first pass a file counts as made when it exists on disk, and several kinds of
 * entry have a simpler form to fall back on.
 */
#include "browser/assets/DragData.h"

#include "assets/mount/MountUtils.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/BrowserLogging.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/files/DragGesture.h"

#include <QtCore/QDataStream>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace {

constexpr int onlineStatusFlag = 0x1;

// Asked separately for the grouping of clips and for each sequence. The answer is the modifier
// state Qt last recorded from its events, so it needs the GUI application to be running.
bool shiftHeldForDrag()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

// In and out points both set and not the clip's own whole length.
bool isClipRange(const AssetEntry& entry)
{
    // Differing at one end is enough: for a clip running 01:00:00:00 to 01:00:10:00, an entry with
    // the same in point and an out point of 01:00:05:00 is a range. With either point null the
    // entry counts as the whole clip. The clip is dereferenced, so it must be valid.
    return !entry.entryIn.isNull() && !entry.entryOut.isNull()
        && (entry.entryIn != entry.clip->startTimecode() || entry.entryOut != entry.clip->endTimecode());
}

// A clip whose file is here and not on a media space travels as that file.
QString localOnlyFilePath(const Quarn::ClipPtr& clip)
{
    const QString path = clip->videoFilePath();
    return !path.isEmpty() && !(clip->statusFlags() & onlineStatusFlag) ? path : QString();
}

// Existence on disk is the test of success. An empty result means that paths was left alone, which
// the callers use to log the failure or to try a fallback.
QString appendExistingFile(const QFileInfo& file, const char* made, QStringList& paths)
{
    if (!file.exists())
        return QString();
    qCDebug(Browser::lcDrag).noquote() << made << file.absoluteFilePath();
    paths.append(file.absoluteFilePath());
    return file.absoluteFilePath();
}

// Adds at most one path. The log entry is tested before the range because it carries in and out
// points too and would otherwise lose its log entry id. A range comes before the local file, since
// handing over that file would drop the in and out points.
void addClipDragFile(const AssetEntry& entry, QStringList& paths)
{
    const Quarn::ClipPtr& clip = entry.clip;
    qCDebug(Browser::lcDrag) << "  clip:" << entry.entryName << clip->clipId();
    const QString name = entry.entryName.isEmpty() ? clip->displayName() : entry.entryName;
    if (entry.isLogEntry()) {
        const QFileInfo file
            = createLogClipFile(clip, entry.logEntryId, entry.entryIn, entry.entryOut, name, entry.entryComment);
        if (appendExistingFile(file, "Created a log entry file:", paths).isEmpty())
            qCDebug(Browser::lcDrag) << "Failed to create a log entry file for:" << clip->name();
    } else if (isClipRange(entry)) {
        const QFileInfo file = createSubClipFile(clip, entry.entryIn, entry.entryOut, name, QString());
        if (appendExistingFile(file, "Created a subclip file:", paths).isEmpty())
            qCDebug(Browser::lcDrag) << "Failed to create a subclip file for:" << clip->name();
    } else if (const QString local = localOnlyFilePath(clip); !local.isEmpty()) {
        qCDebug(Browser::lcDrag) << " - local file:" << local;
        paths.append(local);
    } else if (needsMasterClipFile(clip)) {
        // The mounted path is the fallback when no master clip file could be made. It may be
        // empty; createNleDragFiles drops empty paths when it builds the URLs.
        if (appendExistingFile(createMasterClipFile(clip), "Created a master clip file:", paths).isEmpty())
            paths.append(MountUtils::mountedFilePath(clip, 0));
    }
}

void addMulticamDragFile(const AssetEntry& entry, QStringList& paths)
{
    if (!appendExistingFile(createMulticamFile(entry.clips), "Created a multicam clip file:", paths).isEmpty())
        return;
    qCWarning(Browser::lcDrag) << "Failed to create a multicam clip";
    // Without a multicam file the clips travel one by one, each through the choices for a single
    // clip, so a group of three can add three paths. Null members are skipped.
    for (const Quarn::ClipPtr& clip : entry.clips)
        if (clip)
            addClipDragFile(AssetEntry(clip), paths);
}

// The group form is tried first when grouping is on. If it was not asked for or left no file, file
// still names nothing that exists and the regular sequence file is made instead, so one sequence
// adds at most one path.
void addSequenceDragFile(const AssetEntry& entry, QStringList& paths)
{
    QFileInfo file;
    if (dragGroup() || shiftHeldForDrag()) {
        file = createSequenceGroupFile(entry.sequence);
        if (file.exists())
            qCDebug(Browser::lcDrag) << "Created a sequence group file:" << file.absoluteFilePath();
    }
    if (!file.exists()) {
        file = createSequenceFile(entry.sequence);
        if (file.exists())
            qCDebug(Browser::lcDrag) << "Created a regular sequence  file:" << file.absoluteFilePath();
    }
    if (appendExistingFile(file, "Created a sequence file:", paths).isEmpty())
        qCDebug(Browser::lcDrag) << "Failed to create a sequence file for:" << entry.sequence->baseName();
}

// The clips of the capture the clip was recorded in; the clip alone when it has none.
Quarn::ClipPtrList chainClipsOf(const Quarn::ClipPtr& clip, QHash<int, Quarn::ClipPtrList>& known)
{
    // The cache belongs to the caller, so asking again for a clip in the same drag costs no second
    // load and gives the same chain.
    const auto found = known.constFind(clip->clipId());
    if (found != known.constEnd())
        return found.value();
    // Nulls are removed before the empty test, so the result has at least one member and the
    // callers can tell a lone clip by a size of 1.
    Quarn::ClipPtrList chain = clip->captureClips(Quarn::Load::Queued);
    chain.removeAll(Quarn::ClipPtr());
    if (chain.isEmpty())
        chain.append(clip);
    known.insert(clip->clipId(), chain);
    return chain;
}

// Both clips must be non-null. An id of 0 or below matches nothing, not even itself, so clips
// without a real id are not dropped as duplicates. Two ranges of one clip stay apart because their
// points differ.
bool sameClipRow(const AssetEntry& a, const AssetEntry& b)
{
    return a.clip->clipId() > 0 && a.clip->clipId() == b.clip->clipId() && a.logEntryId == b.logEntryId
        && a.entryName == b.entryName && a.entryIn == b.entryIn && a.entryOut == b.entryOut
        && a.entryComment == b.entryComment;
}

// One record of "application/log.entry.list".
struct DragLogRecord
{
    // Filled by position in setDragIdFormats, so the order of the fields matters there as well as
    // in the stream. A logEntryId of -1 marks a plain range of a clip that has no log entry behind
    // it.
    int clipId = -1;
    Media::Timecode in;
    Media::Timecode out;
    QString name;
    QString comment;
    int logEntryId = -1;
    QImage thumbnail;
};

// Without the count the reader has to know the number of values or read to the end. The ids 7 and
// 9 take 8 bytes without it and 12 with it, as each qint32 takes four.
template <typename Value> QByteArray streamedDragList(const QList<Value>& values, bool withCount)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    if (withCount)
        stream << qint32(values.size());
    for (const Value& value : values)
        stream << value;
    return bytes;
}

// Each inner list has its own count, so the borders between lists survive. The id lists {4, 5} and
// {6} are written as 2, 2, 4, 5, 1, 6.
template <typename List> QByteArray streamedDragLists(const QList<List>& lists)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(lists.size());
    for (const List& list : lists) {
        stream << qint32(list.size());
        for (const auto& value : list)
            stream << value;
    }
    return bytes;
}

} // namespace

void handleDrag(QMimeData* mimeData, const QList<AssetEntry>& entries, const ExportFolder* folder)
{
    qCDebug(Browser::lcDrag) << "handleDrag:" << entries.size() << "entries";
    createNleDragFiles(mimeData, entries, folder);
    setDragIdFormats(mimeData, entries);
}

// Grouping runs before the project expansion, which must know the clips already in groups so that
// it does not add their chains again. Whatever the project file does not take is then handled
// entry by entry.
void createNleDragFiles(QMimeData* mimeData, QList<AssetEntry> entries, const ExportFolder* folder)
{
    qCDebug(Browser::lcDrag) << "assets:" << entries.size();
    const Interchange::DragGesture gesture;
    QStringList paths;
    if (dragGroup() || shiftHeldForDrag())
        entries = groupClipsByStartTime(entries);
    if (preferredNle() == 2 && interchangeVersion() == 10) {
        // The size is tested after the expansion, so a single dragged sequence with two unrelated
        // clips counts as three entries and gets a project file. If that file fails, entries stay
        // as they are and the loop below makes one file for each instead.
        entries = expandForProjectDrag(entries);
        if (folder || entries.size() > 1)
            dragFolder(entries, folder ? *folder : ExportFolder(), paths);
    }
    for (int i = 0; i < entries.size(); ++i) {
        const AssetEntry& entry = entries.at(i);
        qCDebug(Browser::lcDrag) << "entry" << i;
        // The clip group is tested first, as it has its own file kind. The tests exclude each
        // other, so an entry that holds several things is handled once, by the first that fits.
        if (!entry.clips.isEmpty())
            addMulticamDragFile(entry, paths);
        else if (entry.hasValidClip())
            addClipDragFile(entry, paths);
        else if (entry.hasValidSequence())
            addSequenceDragFile(entry, paths);
        else if (entry.hasValidImage())
            paths.append(MountUtils::mountedFilePath(entry.image->location(), 0));
        else if (entry.hasValidFile())
            paths.append(MountUtils::mountedFilePath(entry.file->fileData(), 0));
        else
            qCDebug(Browser::lcDrag) << "unhandled:" << entry.entryName;
    }
    if (!mimeData)
        return;
    // setUrls replaces the whole list, so the URLs already present are read first and kept in
    // front. When no usable path was found the mime data is not touched.
    QList<QUrl> urls = mimeData->urls();
    const int known = urls.size();
    for (const QString& path : qAsConst(paths))
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(path));
    if (urls.size() > known)
        mimeData->setUrls(urls);
}

void setDragIdFormats(QMimeData* mimeData, const QList<AssetEntry>& entries)
{
    if (!mimeData)
        return;
    // Everything is collected before anything is written, because the preview formats depend on
    // how many rows of each kind there are. Asset ids form a set, so repeats collapse and their
    // order is not defined; the lists keep row order and repeats.
    QSet<int> assetIds;
    QStringList localPaths;
    QList<DragLogRecord> logRecords;
    QList<int> logIds, rangeClipIds, wholeClipIds, markerIds, sequenceIds, imageIds, fileIds;
    QList<QList<int>> sequenceClipLists;
    QList<QStringList> sequencePathLists;

    for (const AssetEntry& entry : entries) {
        if (const Quarn::AssetPtr asset = entry.asset())
            assetIds.insert(asset->assetData().assetID());
        if (entry.hasValidClip()) {
            const Quarn::ClipPtr& clip = entry.clip;
            const QString local = localOnlyFilePath(clip);
            // The path is recorded before the id is looked at, so a local clip with the id -1 can
            // still be dropped by its file.
            if (!local.isEmpty())
                localPaths.append(local);
            const int clipId = clip->clipId();
            if (clipId != -1) {
                if (entry.isLogEntry()) {
                    // The points, name, comment and picture come from the log entry and not from
                    // the row. If it gives no valid clip, the row adds no log record or range id.
                    Quarn::SequenceEntry logged = Quarn::SequenceEntry::fromLogEntry(entry.logEntryId, clip);
                    if (logged.hasValidClip()) {
                        logRecords.append({clipId, logged.inTime(), logged.outTime(), logged.name(), logged.comment(),
                                           entry.logEntryId, logged.thumbnail()});
                        logIds.append(entry.logEntryId);
                        rangeClipIds.append(clipId);
                    }
                } else if (isClipRange(entry)) {
                    // A range wins over a marker: a marker row with its own in and out points is
                    // recorded here and its marker id is left out.
                    logRecords.append(
                        {clipId, entry.entryIn, entry.entryOut, entry.entryName, QString(), -1, clip->thumbnail()});
                    rangeClipIds.append(clipId);
                } else if (!entry.isMarker()) {
                    wholeClipIds.append(clipId);
                } else {
                    // Each marker id is paired with one entry in rangeClipIds, as each log id is
                    // above. The single-row tests below rely on this.
                    markerIds.append(entry.markerId);
                    rangeClipIds.append(clipId);
                }
            }
        }
        if (entry.hasValidSequence()) {
            // Kind 2 is passed on by its sequence id, kind 1 by the clips in it; other kinds add
            // nothing here.
            const int kind = entry.sequence->type();
            if (kind == 2) {
                sequenceIds.append(entry.sequence->sequenceId());
            } else if (kind == 1) {
                const QList<Quarn::SequenceEntry> sequenceEntries = entry.sequence->entries();
                QList<int> clipIds;
                QStringList paths;
                for (const Quarn::SequenceEntry& sequenceEntry : sequenceEntries) {
                    const Quarn::ClipPtr clip = sequenceEntry.clip();
                    // A missing clip leaves -1 and an empty path as placeholders, so a gap can be
                    // found afterwards. A list with a gap is not sent: ids {12, -1} with two full
                    // paths go out as paths, and with one path empty too the sequence is left out.
                    clipIds.append(clip ? clip->clipId() : -1);
                    paths.append(clip ? clip->videoFilePath() : QString());
                }
                if (!clipIds.isEmpty() && !clipIds.contains(-1))
                    sequenceClipLists.append(clipIds);
                else if (!paths.isEmpty() && !paths.contains(QString()))
                    sequencePathLists.append(paths);
            }
        }
        if (entry.hasValidImage())
            imageIds.append(entry.image->essenceId());
        if (entry.hasValidFile())
            fileIds.append(entry.file->fileId());
    }

    // One range id and one marker id must come from the same row, because a marker row adds both.
    // The value is the clip id followed by the marker id, with no count. A log entry works the
    // same way.
    if (rangeClipIds.size() == 1 && markerIds.size() == 1)
        mimeData->setData(QStringLiteral("application/preview/marker.id"),
                          streamedDragList(QList<qint32>{rangeClipIds.first(), markerIds.first()}, false));
    else if (rangeClipIds.size() == 1 && logIds.size() == 1)
        mimeData->setData(QStringLiteral("application/preview/log.id"),
                          streamedDragList(QList<qint32>{rangeClipIds.first(), logIds.first()}, false));
    // Exactly one range rules this out, so a clip preview is not offered beside a marker or log
    // entry preview. One whole clip dragged with two ranges does get it.
    if (rangeClipIds.size() != 1 && wholeClipIds.size() == 1)
        mimeData->setData(QStringLiteral("application/preview/clip.id"),
                          streamedDragList(QList<qint32>{wholeClipIds.first()}, false));
    if (!assetIds.isEmpty())
        mimeData->setData(QStringLiteral("application/asset.id.list"), streamedDragList(assetIds.values(), true));
    setIntListMimeData(mimeData, QStringLiteral("application/clip.id.list"), wholeClipIds);
    setIntListMimeData(mimeData, QStringLiteral("application/sequence.id.list"), sequenceIds);
    if (!sequenceClipLists.isEmpty())
        mimeData->setData(QStringLiteral("application/sequence.clip.id.lists"), streamedDragLists(sequenceClipLists));
    if (!sequencePathLists.isEmpty())
        mimeData->setData(QStringLiteral("application/sequence.local.path.lists"),
                          streamedDragLists(sequencePathLists));
    setIntListMimeData(mimeData, QStringLiteral("application/image.id.list"), imageIds);
    setIntListMimeData(mimeData, QStringLiteral("application/file.id.list"), fileIds);

    // The reader must take the fields in exactly this order. The casts fix the ids and the count
    // at 32 bits, and with no records the data is just a count of 0.
    QByteArray logBytes;
    QDataStream logStream(&logBytes, QIODevice::WriteOnly);
    logStream << qint32(logRecords.size());
    for (const DragLogRecord& record : qAsConst(logRecords))
        logStream << qint32(record.clipId) << record.in << record.out << record.name << record.comment
                  << qint32(record.logEntryId) << record.thumbnail;
    mimeData->setData(QStringLiteral("application/log.entry.list"), logBytes);

    if (!localPaths.isEmpty())
        mimeData->setData(QStringLiteral("application/file.path.list"), streamedDragList(localPaths, false));
}

// The map sorts the bins, so a clip starting at 02:00:00:00 follows one starting at 01:00:00:00
// whatever their row order. An existing group is binned by the start of its first clip and may
// merge with others. Log entries and clips that have a file path stay ungrouped.
QList<AssetEntry> groupClipsByStartTime(const QList<AssetEntry>& entries)
{
    QMap<Media::Timecode, Quarn::ClipPtrList> bins;
    QList<AssetEntry> grouped;
    for (const AssetEntry& entry : entries) {
        if (!entry.clips.isEmpty() && entry.clips.first()) {
            bins[entry.clips.first()->startTimecode()].append(entry.clips);
        } else if (entry.hasValidClip() && !entry.isLogEntry() && entry.clip->videoFilePath().isEmpty()) {
            bins[entry.clip->startTimecode()].append(entry.clip);
        } else {
            grouped.append(entry);
        }
    }
    qCDebug(Browser::lcDrag) << "groupClipsByStartTime: grouped into" << bins.size() << "timecode bins";
    for (const Quarn::ClipPtrList& clips : qAsConst(bins))
        grouped.append(clips.size() == 1 ? AssetEntry(clips.first()) : AssetEntry(clips));
    return grouped;
}

// Four passes, each building a new list and swapping it in. The order matters: groups must exist
// before the sequence clips are split out, and the duplicates can be found once those clips have
// been added.
QList<AssetEntry> expandForProjectDrag(QList<AssetEntry> entries)
{
    QHash<int, Quarn::ClipPtrList> chains;

    // Starts with the clips of groups already in the drag and grows with each chain added. If a
    // sequence uses clips 3 and 4 of one capture, the chain is added at clip 3 and clip 4 is
    // skipped.
    QSet<int> grouped;
    for (const AssetEntry& entry : qAsConst(entries))
        for (const Quarn::ClipPtr& clip : entry.clips)
            if (clip)
                grouped.insert(clip->clipId());
    QList<AssetEntry> expanded;
    for (const AssetEntry& entry : qAsConst(entries)) {
        if (entry.hasValidSequence()) {
            for (const Quarn::SequenceEntry& sequenceEntry : entry.sequence->entries()) {
                const Quarn::ClipPtr clip = sequenceEntry.clip();
                if (!clip || grouped.contains(clip->clipId()))
                    continue;
                const Quarn::ClipPtrList chain = chainClipsOf(clip, chains);
                if (chain.size() < 2)
                    continue;
                expanded.append(AssetEntry(chain));
                for (const Quarn::ClipPtr& chained : chain)
                    grouped.insert(chained->clipId());
            }
        }
        expanded.append(entry);
    }
    entries.swap(expanded);
    qCDebug(Browser::lcDrag) << " including multi:     " << entries.size();

    expanded.clear();
    for (const AssetEntry& entry : qAsConst(entries)) {
        if (entry.hasValidSequence()) {
            for (const Quarn::SequenceEntry& sequenceEntry : entry.sequence->entries()) {
                const Quarn::ClipPtr clip = sequenceEntry.clip();
                // Takes the clips that the first pass left alone; those with a longer chain
                // already travel in a group. The shared cache makes both passes decide from the
                // same chain.
                if (clip && chainClipsOf(clip, chains).size() == 1)
                    expanded.append(AssetEntry(clip, -1, sequenceEntry.name(), sequenceEntry.inTime(),
                                               sequenceEntry.outTime(), sequenceEntry.comment(), QString()));
            }
        }
        expanded.append(entry);
    }
    entries.swap(expanded);
    qCDebug(Browser::lcDrag) << " added sequence clips:" << entries.size();

    expanded.clear();
    for (const AssetEntry& entry : qAsConst(entries)) {
        // The first of equal rows is kept, so a clip dragged ahead of a sequence that uses the
        // same range stays in its place. Entries without a clip are kept too.
        const bool duplicate = entry.clip
            && std::any_of(expanded.cbegin(), expanded.cend(),
                           [&](const AssetEntry& kept) { return kept.clip && sameClipRow(entry, kept); });
        if (!duplicate)
            expanded.append(entry);
    }
    entries.swap(expanded);
    qCDebug(Browser::lcDrag) << " duplicates removed:  " << entries.size();

    expanded.clear();
    QList<AssetEntry> sequences;
    // Splitting into two lists keeps the order within each part.
    for (const AssetEntry& entry : qAsConst(entries))
        (entry.hasValidSequence() ? sequences : expanded).append(entry);
    expanded.append(sequences);
    qCDebug(Browser::lcDrag) << " sequences moved:     " << expanded.size();
    return expanded;
}

// The folder is a copy, so adding items does not change the caller's. Empty sequences, images and
// files cannot become items and are left over for createNleDragFiles.
void dragFolder(QList<AssetEntry>& entries, ExportFolder folder, QStringList& paths)
{
    QList<AssetEntry> leftovers;
    for (const AssetEntry& entry : qAsConst(entries)) {
        ExportFolderItem item;
        if (!entry.clips.isEmpty()) {
            item.clips = entry.clips;
        } else if (entry.clip) {
            item.clip = entry.clip;
            item.in = entry.entryIn;
            item.out = entry.entryOut;
            item.name = entry.entryName;
            item.comment = entry.entryComment;
        } else if (entry.hasValidSequence() && entry.sequence->entryCount() > 0) {
            item.sequence = entry.sequence;
        } else {
            leftovers.append(entry);
            continue;
        }
        folder.items.append(item);
    }
    // Subfolders count as contents, so a dragged folder can make a project even when no entry
    // became an item.
    if (folder.folders.isEmpty() && folder.items.isEmpty()) {
        qCDebug(Browser::lcDrag) << "dragFolder: no contents for project.  skipping";
        return;
    }
    const QFileInfo file = createProjectFile(folder);
    if (!file.exists()) {
        qCDebug(Browser::lcDrag) << "Failed to create a project file";
        return;
    }
    paths.append(file.absoluteFilePath());
    // Replaced only once the file exists. On the earlier returns the caller still has its full
    // list and can make separate files.
    entries = leftovers;
    qCDebug(Browser::lcDrag) << "Created a project file:" << file.absoluteFilePath();
}
