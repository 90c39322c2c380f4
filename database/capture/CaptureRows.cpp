/*
 * Stores captures on three levels: a chain row per recording, chunk groups tied to it through a
 * link table, and clips placed in a group by chunk index. The CaptureData record carries the state
 * from call to call: createCapture gives it the chain id, createCaptureGroup or joinCaptureGroup
 * the group id and the last index in use, and addClipToCapture moves that index on, so they run in
 * that order. Deletion works the other way, group first and chain second, and stops where
 * something still hangs on. mergeClipsIntoCapture uses both directions inside one transaction and
 * counts log entries and markers before the old chains go.
 */
#include "database/capture/CaptureRows.h"

#include "core/util/Uuid.h"
#include "database/DatabaseLogging.h"
#include "database/log/LogMoveRows.h"
#include "database/query/Conversions.h"
#include "database/query/Queries.h"
#include "database/query/Transaction.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtSql/QSqlQuery>

namespace Database::CaptureRowsInternal {

const QString connectionName = QStringLiteral("corvanel");

// Logs what still hangs on a chain that cannot be deleted.
void logChainContents(int captureID)
{
    qCDebug(Database::lcRows) << "Capture (chain) id:" << captureID;
    const QList<int> groups = executeIntListSelectQuery(
        QStringLiteral("SELECT chunk_group_id FROM corvanel.link_chains_groups WHERE chain_id = '%1'").arg(captureID),
        connectionName);
    // One further query per group; deleteCaptureChecked comes here once it has decided to keep the
    // chain, so an ordinary deletion does not pay for it.
    for (int group : groups) {
        qCDebug(Database::lcRows) << "    Chunk group id:" << group;
        const QList<QList<QVariant>> rows = executeMultiRowSelectQuery(
            QStringLiteral(
                "SELECT clip_id, chunk_index FROM corvanel.link_chunk_groups_files WHERE chunk_group_id = '%1'")
                .arg(group),
            connectionName, 2);
        for (const QList<QVariant>& row : rows) {
            qCDebug(Database::lcRows) << "           Clip id:" << row.value(0).toInt();
            qCDebug(Database::lcRows) << "           Index  :" << row.value(1).toInt();
        }
    }
}

} // namespace Database::CaptureRowsInternal

namespace SQL::Capture {

using Quarn::CaptureData;

// The id is written back even when the insert fails, as -1, so a caller that drops the result can
// still tell from the record that there is no chain; createCaptureGroup turns such a record away.
bool createCapture(CaptureData& capture)
{
    // Chosen before the insert so that the row and the record share one value, by which getCapture
    // finds the chain again for later clips of the recording.
    if (capture.recordingID().isNull())
        capture.setRecordingID(newUuid());
    int id = -1;
    const bool inserted = executeInsertQuery(
        QStringLiteral("INSERT INTO corvanel.chains ( project, tape, recording_id ) VALUES( ?, ?, ? )"),
        Database::CaptureRowsInternal::connectionName,
        {capture.project(), capture.tape(), capture.recordingID().toString()}, &id);
    if (!inserted)
        id = -1;
    qCInfo(Database::lcRows) << "SQL::Capture::createCapture: chain ID:" << id;
    capture.setCaptureID(id);
    capture.clearSetFields();
    return inserted;
}

// Works on a copy: the caller's record keeps whatever group it had, and the new group is known
// only from the result.
CaptureData createCaptureGroup(const CaptureData& capture, const QString& source)
{
    if (!isPositiveID(capture.captureID())) {
        qCWarning(Database::lcRows)
            << "SQL::Capture::createCaptureGroup - no capture id - can't create new capture group";
        return CaptureData();
    }
    Quarn::ChunkGroupData group;
    group.setSource(source);
    // A uuid already in the record is used for the row, and only a null one is replaced.
    group.setChunkGroupUuid(capture.chunkGroupUuid().isNull() ? newUuid() : capture.chunkGroupUuid());
    if (!insertChunkGroup(group))
        return CaptureData();
    linkChunkGroupToCapture(capture.captureID(), group.chunkGroupID());
    CaptureData result = capture;
    result.setChunkGroupID(group.chunkGroupID());
    result.setChunkGroupUuid(group.chunkGroupUuid());
    // -1 stands for a group without clips: addClipToCapture with nextIndex adds one first, so the
    // first clip lands at chunk index 0.
    result.setChunkGroupIndex(-1);
    return result;
}

CaptureData joinCaptureGroup(const CaptureData& capture, const QString& source)
{
    // Without a chain id there is nothing to search; createCaptureGroup then logs the refusal and
    // gives the empty record.
    if (!isPositiveID(capture.captureID()))
        return createCaptureGroup(capture, source);
    // One statement fetches the group and its highest chunk index together. When a chain has
    // several groups of the source, the lowest group id wins, so repeated joins end up in the same
    // group.
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral(
            "SELECT chunk_groups.chunk_group_id, chunk_groups.chunk_group_uuid, (SELECT MAX(chunk_index) FROM "
            "corvanel.link_chunk_groups_files WHERE link_chunk_groups_files.chunk_group_id = "
            "chunk_groups.chunk_group_id) FROM corvanel.chunk_groups JOIN corvanel.link_chains_groups ON "
            "link_chains_groups.chunk_group_id = chunk_groups.chunk_group_id WHERE link_chains_groups.chain_id "
            "= ? AND chunk_groups.source = ? ORDER BY chunk_groups.chunk_group_id LIMIT 1"),
        Database::CaptureRowsInternal::connectionName, 3, {capture.captureID(), source});
    if (row.size() != 3)
        return createCaptureGroup(capture, source);
    CaptureData joined = capture;
    joined.setSource(source);
    joined.setChunkGroupID(row.at(0).toInt());
    joined.setChunkGroupUuid(QUuid(row.at(1).toString()));
    // MAX over a group without clips is NULL, which toInt would turn into 0 and so start the group
    // at index 1. With the test an empty group gives -1 and its next clip gets 0, while a group
    // whose last clip is at 4 gives 4 and its next clip gets 5.
    joined.setChunkGroupIndex(row.at(2).isNull() ? -1 : row.at(2).toInt());
    return joined;
}

// The record receives its id and uuid only after the insert has succeeded, so a failed call leaves
// it as it came.
bool insertChunkGroup(Quarn::ChunkGroupData& group)
{
    const QUuid uuid = group.chunkGroupUuid().isNull() ? newUuid() : group.chunkGroupUuid();
    int id = -1;
    if (!executeInsertQuery(
            QStringLiteral("INSERT INTO corvanel.chunk_groups ( source, chunk_group_uuid ) VALUES( ?, ? )"),
            Database::CaptureRowsInternal::connectionName, {group.source(), uuidToString(uuid)}, &id))
        return false;
    qCInfo(Database::lcRows) << "SQL::Capture::createCaptureGroup: chunk group ID:" << id;
    group.setChunkGroupID(id);
    group.setChunkGroupUuid(uuid);
    return true;
}

// This link row is the only way from a chain to its groups: joinCaptureGroup, clipIDsForCapture
// and the emptiness check of deleteCaptureChecked all go through it.
bool linkChunkGroupToCapture(int captureID, int chunkGroupID)
{
    return executeInsertQuery(
        QStringLiteral("INSERT INTO corvanel.link_chains_groups ( chain_id, chunk_group_id ) VALUES( '%1', '%2' )")
            .arg(captureID)
            .arg(chunkGroupID),
        Database::CaptureRowsInternal::connectionName);
}

bool addClipToCapture(CaptureData& capture, int clipID, bool nextIndex)
{
    // Without nextIndex the clip shares the record's current index, which lets several clips make
    // up one chunk; with it, a record at 2 writes 3. On a fresh group at -1 a call without
    // nextIndex would store -1 itself, the value clipIDsForChunk takes for no index.
    const int index = nextIndex ? capture.chunkGroupIndex() + 1 : capture.chunkGroupIndex();
    if (!executeInsertQuery(QStringLiteral("INSERT INTO corvanel.link_chunk_groups_files ( chunk_group_id, clip_id, "
                                           "chunk_index ) VALUES( '%1', '%2', '%3' )")
                                .arg(capture.chunkGroupID())
                                .arg(clipID)
                                .arg(index),
                            Database::CaptureRowsInternal::connectionName)) {
        qCWarning(Database::lcRows) << "SQL::Capture::addClipToCapture - failed to add";
        return false;
    }
    // Moved on only once the row is in, so a failed add leaves no gap before the next clip.
    capture.setChunkGroupIndex(index);
    return true;
}

// Needs the group id, not the chain id, because clips hang on the group. The remaining clips keep
// their chunk indexes; numbers are not closed up after a removal.
bool removeClipFromCapture(const CaptureData& capture, int clipID)
{
    if (capture.chunkGroupID() == -1 || clipID == -1)
        return false;
    if (!executeQuery(
            QStringLiteral("DELETE FROM corvanel.link_chunk_groups_files WHERE chunk_group_id='%1' AND clip_id='%2'")
                .arg(capture.chunkGroupID())
                .arg(clipID),
            Database::CaptureRowsInternal::connectionName)) {
        qCWarning(Database::lcRows) << "SQL::Capture::removeClipFromCapture - failed to remove";
        return false;
    }
    return true;
}

CaptureData getCapture(const QUuid& recordingID)
{
    // The bound text has to have the form createCapture stores, QUuid::toString with its braces;
    // another form of the same uuid would find no row. Source and chunk group belong to other
    // tables and are not filled in here, joinCaptureGroup adds them.
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT chain_id,project,tape FROM corvanel.chains WHERE recording_id = ?"),
        Database::CaptureRowsInternal::connectionName, 3, {recordingID.toString()});
    if (row.size() != 3) {
        qCWarning(Database::lcRows) << "SQL::Capture::getCapture: couldn't get capture data from database:"
                                    << recordingID;
        return CaptureData();
    }
    CaptureData capture;
    capture.setCaptureID(row.at(0).toInt());
    capture.setProject(row.at(1).toString());
    capture.setTape(row.at(2).toString());
    capture.setRecordingID(recordingID);
    // The values came from the row, so the marks are cleared last; otherwise a later update could
    // take them for edits.
    capture.clearSetFields();
    return capture;
}

CaptureData getCapture(int captureID)
{
    const QList<QVariant> row = executeMultiColumnSelectQuery(
        QStringLiteral("SELECT project,tape,recording_id FROM corvanel.chains WHERE chain_id = '%1'").arg(captureID),
        Database::CaptureRowsInternal::connectionName, 3);
    if (row.size() != 3) {
        qCWarning(Database::lcRows) << "SQL::Capture::getCapture: couldn't get capture data from database:"
                                    << captureID;
        return CaptureData();
    }
    CaptureData capture;
    capture.setCaptureID(captureID);
    capture.setProject(row.at(0).toString());
    capture.setTape(row.at(1).toString());
    capture.setRecordingID(QUuid(row.at(2).toString()));
    capture.clearSetFields();
    return capture;
}

// Folds Kept and Failed into one false. Callers for which a kept capture is no failure, such as
// the deletion of a single clip, need deleteCaptureChecked.
bool deleteCapture(const CaptureData& capture)
{
    return deleteCaptureChecked(capture) == Database::RowStatements::Removal::Removed;
}

// Runs up to five statements and begins no transaction itself: a failure halfway leaves the
// earlier deletions to the caller's transaction, which deleteClip and mergeClipsIntoCapture both
// hold open.
Database::RowStatements::Removal deleteCaptureChecked(const CaptureData& capture)
{
    using Database::RowStatements::Removal;
    const QString& connectionName = Database::CaptureRowsInternal::connectionName;
    const int groupID = capture.chunkGroupID();
    if (isPositiveID(groupID)) {
        const int clips = executeSingleIntResultQuery(
            QStringLiteral("SELECT COUNT(*) FROM corvanel.link_chunk_groups_files WHERE chunk_group_id = '%1'")
                .arg(groupID),
            connectionName);
        // Compared with 0 instead of tested for more, so that a negative count, which means the
        // count could not be read, does not pass for an empty group. Three remaining clips give
        // Kept, a negative count gives Failed.
        if (clips != 0) {
            qCWarning(Database::lcRows) << "SQL::Capture::deleteCapture - there are still" << clips
                                        << "links to this Chain.  Won't remove it";
            return clips < 0 ? Removal::Failed : Removal::Kept;
        }
    }
    // A group id of -1 means the record names no group; the work then goes straight to the chain.
    if (groupID != -1) {
        // The chain link goes with its chunk group, or the chain would never count as empty.
        if (!executeQuery(QStringLiteral("DELETE FROM corvanel.chunk_groups WHERE chunk_group_id = '%1'").arg(groupID),
                          connectionName)
            || !executeQuery(
                QStringLiteral("DELETE FROM corvanel.link_chains_groups WHERE chunk_group_id = '%1'").arg(groupID),
                connectionName)) {
            qCWarning(Database::lcRows)
                << "SQL::Capture::deleteCapture - failed to remove chunk group from corvanel database";
            return Removal::Failed;
        }
    }
    const int captureID = capture.captureID();
    // Counted after this group's own link has gone: a chain with one group now shows 0 and is
    // deleted below, one with two groups shows 1 and is kept.
    const int groups = executeSingleIntResultQuery(
        QStringLiteral("SELECT COUNT(*) FROM corvanel.link_chains_groups WHERE chain_id = '%1'").arg(captureID),
        connectionName);
    if (groups != 0) {
        qCWarning(Database::lcRows) << "SQL::Capture::deleteCapture - capture id:" << captureID << "still has" << groups
                                    << "link(s) to chunk groups so not removing it";
        if (groups < 0)
            return Removal::Failed;
        Database::CaptureRowsInternal::logChainContents(captureID);
        return Removal::Kept;
    }
    if (!executeQuery(QStringLiteral("DELETE FROM corvanel.chains WHERE chain_id = '%1'").arg(captureID),
                      connectionName)) {
        qCWarning(Database::lcRows) << "SQL::Capture::deleteCapture - failed to remove chain from corvanel database";
        return Removal::Failed;
    }
    return Removal::Removed;
}

// Unlinks the clips, builds the new capture, moves log entries and markers, and deletes emptied
// captures last. Each failure after the transaction has begun returns before the commit, so the
// steps already done are not kept.
CaptureData mergeClipsIntoCapture(const QList<Quarn::ClipData>& clips, QString* reason)
{
    // What stopped the merge, with the database's own words when a statement failed on the way.
    const auto failed = [reason](const QString& what) {
        const QString words = Database::lastStatementError().trimmed();
        if (reason)
            *reason = words.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, words);
        return CaptureData();
    };
    const auto words = [](const char* text) { return QCoreApplication::translate("SQL::Capture", text); };
    if (clips.isEmpty())
        return failed(words("there are no clips to merge"));
    // Cleared so that `failed` does not quote the error of an earlier, unrelated statement as the
    // cause.
    Database::clearLastStatementError();
    // A set, because clips often share a capture: clips from captures 7, 7 and 9 give 7 and 9, and
    // the entries of 7 are counted and moved once.
    QSet<int> oldCaptures;
    for (const Quarn::ClipData& clip : clips) {
        if (isPositiveID(clip.capture().captureID()))
            oldCaptures.insert(clip.capture().captureID());
    }

    Database::RowStatements::openForTransaction(Database::CaptureRowsInternal::connectionName);
    Database::Transaction transaction(Database::CaptureRowsInternal::connectionName);
    if (!transaction.isActive())
        return failed(words("the database could not start the change"));

    // The old links have to go before the emptiness test at the end, or clipIDsForCapture would
    // still list the merged clips under their old captures.
    for (const Quarn::ClipData& clip : clips) {
        if (isPositiveID(clip.capture().captureID()))
            removeClipFromCapture(clip.capture(), clip.clipID());
    }

    // Project, tape and source of the new capture come from the first clip alone; differing values
    // in the others' captures are not carried over.
    const CaptureData& first = clips.first().capture();
    CaptureData created;
    created.setProject(first.project());
    created.setTape(first.tape());
    created.setSource(first.source());
    if (!createCapture(created))
        return failed(words("the new capture could not be made"));
    CaptureData merged = createCaptureGroup(created, first.source());
    if (!merged.isValid())
        return failed(words("the new capture could not be made"));

    // Chunk indexes follow the order of the list, from 0 for the first clip, so the caller decides
    // the order of the chunks by the order of the clips.
    for (const Quarn::ClipData& clip : clips) {
        if (!addClipToCapture(merged, clip.clipID(), true))
            return failed(QCoreApplication::translate("SQL::Capture", "the clip '%1' could not join the new capture")
                              .arg(clip.metadata().clipName()));
    }

    // Each capture is counted just before its entries move, since afterwards they no longer stand
    // under the old id. Captures with 4 and 3 entries add up to 7, and the new capture, which had
    // none, must then show 7.
    int logEntries = 0;
    int markers = 0;
    for (int oldID : qAsConst(oldCaptures)) {
        logEntries += SQL::Logging::logEntryCount(oldID, 0);
        if (!SQL::Logging::moveLogEntriesBetweenCaptures(oldID, merged.captureID()))
            return failed(words("the log entries could not be moved to the new capture"));
    }
    const int movedLogEntries = SQL::Logging::logEntryCount(merged.captureID(), 0);
    // Entries left behind would stay on a capture that is deleted below: the merge must not commit then.
    if (movedLogEntries != logEntries) {
        qCWarning(Database::lcRows)
            << "SQL::Capture::mergeClipsIntoCapture: count of log entries was not preserved. old:" << logEntries
            << "new:" << movedLogEntries;
        return failed(QCoreApplication::translate("SQL::Capture", "%1 of %2 log entries would have been left behind")
                          .arg(logEntries - movedLogEntries)
                          .arg(logEntries));
    }
    // Markers get the same treatment, counted per old capture, moved, then compared with the total
    // on the new one.
    for (int oldID : qAsConst(oldCaptures)) {
        markers += SQL::Markers::markerCount(oldID);
        if (!SQL::Markers::moveMarkersBetweenCaptures(oldID, merged.captureID()))
            return failed(words("the markers could not be moved to the new capture"));
    }
    const int movedMarkers = SQL::Markers::markerCount(merged.captureID());
    if (movedMarkers != markers) {
        qCWarning(Database::lcRows) << "SQL::Capture::mergeClipsIntoCapture: count of markers was not preserved. old:"
                                    << markers << "new:" << movedMarkers;
        return failed(QCoreApplication::translate("SQL::Capture", "%1 of %2 markers would have been left behind")
                          .arg(markers - movedMarkers)
                          .arg(markers));
    }

    for (const Quarn::ClipData& clip : clips) {
        const int oldID = clip.capture().captureID();
        // A capture that still has clips outside the merge stays as it is.
        if (!clipIDsForCapture(oldID).isEmpty())
            continue;
        // Several clips can name the same old capture: the first deletes it, and for the others
        // getCapture finds no row, so no second deletion is tried. Clips that came without a
        // capture also pass here without one.
        if (getCapture(oldID).isValid() && !deleteCapture(clip.capture()))
            return failed(words("an emptied capture could not be deleted"));
    }

    if (!transaction.commit())
        return failed(words("the database did not keep the change"));
    // The record's chunk index is that of the last clip, 2 after three clips, so another clip can
    // be added with nextIndex.
    return merged;
}

QList<int> clipIDsForCapture(int captureID)
{
    if (captureID == -1)
        return QList<int>();
    // DISTINCT, since a clip linked more than once under the chain would otherwise be listed as
    // often.
    return executeIntListSelectQuery(
        QStringLiteral(
            "SELECT DISTINCT clip_id FROM corvanel.link_chunk_groups_files JOIN corvanel.link_chains_groups ON "
            "link_chains_groups.chunk_group_id = link_chunk_groups_files.chunk_group_id WHERE "
            "link_chains_groups.chain_id = ?"),
        Database::CaptureRowsInternal::connectionName, {captureID});
}

// One entry per link row, in no promised order: a clip linked twice in the group appears twice.
QList<int> clipIDsForChunkGroup(int chunkGroupID)
{
    return executeIntListSelectQuery(
        QStringLiteral("SELECT clip_id FROM corvanel.link_chunk_groups_files WHERE chunk_group_id = %1")
            .arg(chunkGroupID),
        Database::CaptureRowsInternal::connectionName);
}

// The group id must be set, but the query selects by chain and index, so clips from each group of
// the chain at that index come back, for example those of two sources at chunk 3.
QList<int> clipIDsForChunk(const CaptureData& capture)
{
    if (capture.captureID() == -1 || capture.chunkGroupID() == -1 || capture.chunkGroupIndex() == -1)
        return QList<int>();
    return executeIntListSelectQuery(
        QStringLiteral(
            "SELECT DISTINCT clip_id FROM corvanel.link_chunk_groups_files JOIN corvanel.link_chains_groups ON "
            "link_chains_groups.chunk_group_id = link_chunk_groups_files.chunk_group_id WHERE "
            "link_chains_groups.chain_id = ? AND link_chunk_groups_files.chunk_index = ? "),
        Database::CaptureRowsInternal::connectionName, {capture.captureID(), capture.chunkGroupIndex()});
}

bool chunksShareMasterMobID(const CaptureData& capture)
{
    if (capture.chunkGroupID() == -1)
        return false;
    // The LEFT JOINs keep a row for a clip without a video essence or without a master mob id; its
    // NULL becomes a null uuid and makes the answer false.
    const QList<QList<QVariant>> rows = executeMultiRowSelectQuery(
        QStringLiteral(
            "SELECT link_chunk_groups_files.chunk_index, link_files_aaf.master_mob_id FROM "
            "corvanel.link_chunk_groups_files LEFT JOIN corvanel.video_essence ON "
            "link_chunk_groups_files.clip_id = video_essence.clip_id LEFT JOIN corvanel.link_files_aaf ON "
            "video_essence.file_id = link_files_aaf.file_id WHERE link_chunk_groups_files.chunk_group_id = ?"),
        Database::CaptureRowsInternal::connectionName, 2, {capture.chunkGroupID()});
    // With fewer than two rows there is nothing to share, so a single chunk gives false.
    if (rows.size() < 2)
        return false;
    const QUuid master(rows.first().at(1).toString());
    // Without this test, clips that all lack the id would compare equal as null uuids and pass for
    // sharing one.
    if (master.isNull())
        return false;
    for (int i = 1; i < rows.size(); ++i) {
        if (QUuid(rows.at(i).at(1).toString()) != master)
            return false;
    }
    return true;
}

} // namespace SQL::Capture
