/*
 * Chooses, for each mob of a parse result, a clip of the system to stand for its media.
 * relinkClips() walks the mobs, relinkCandidates() gathers possible clips from up to four sources,
 * and the loop over the candidates settles on one. The result map is read as well as written
 * during the pass, so a mob id that occurs twice starts from the clip chosen at its first
 * occurrence.
 */
#include "browser/aafimport/AafRelink.h"

#include "browser/BrowserLogging.h"
#include "browser/aafimport/AafImportPlan.h"
#include "database/aaf/AafRows.h"
#include "database/capture/CaptureRows.h"
#include "database/clip/ClipRows.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>

namespace AafImport {

namespace {

// The kind says which search found the clip: 1 the tape mob, 2 the capture, 3 the parent clip, 4
// the clip name. relinkMatchText() turns the same numbers into text, so both must change together.
struct RelinkCandidate
{
    Quarn::ClipData clip;
    int kind = 0;
};

// The live clips of the files that a source mob names, each clip once, in file order.
QList<Quarn::ClipData> clipsForSourceMob(const QString& sourceMobId)
{
    QList<Quarn::ClipData> clips;
    QSet<int> met;
    const QList<int> fileIds = Aaf::fileIDsForSourceMobID(sourceMobId);
    for (int fileId : fileIds) {
        if (fileId <= 0)
            continue;
        const int clipId = SQL::Clip::clipIDForFile(fileId);
        if (met.contains(clipId))
            continue;
        // Noted before the fetch, so a clip that comes back invalid is not requested again for its
        // next file. Files 10 and 11 of clip 7 lead to one request and at most one entry.
        met.insert(clipId);
        const Quarn::ClipData clip = QuarnAPI::client()->getClip(clipId);
        if (clip.isValid())
            clips.append(clip);
    }
    return clips;
}

void addFetchedCandidates(QList<RelinkCandidate>& candidates, const QList<int>& ids, int kind,
                          Metadata::JSONClient& client)
{
    for (int id : ids) {
        if (id <= 0)
            continue;
        const Quarn::ClipData clip = client.getClip(id);
        if (clip.isValid())
            candidates.append(RelinkCandidate{clip, kind});
    }
}

QList<RelinkCandidate> relinkCandidates(const AafQuarnMob& mob, const Quarn::ClipData& record,
                                        const Quarn::ClipData& starting, bool onClipName, Metadata::JSONClient& client)
{
    QList<RelinkCandidate> candidates;
    if (record.isValid())
        qCDebug(Browser::lcAafImport) << "attempting to relink:" << record.clipID();
    else
        qCDebug(Browser::lcAafImport) << "attempting to relink:" << mob.name;
    qCDebug(Browser::lcAafImport) << " file (essence) mob:" << mob.mobid << "source (master) mob:" << mob.sourcemobid;

    const QUuid tapeMob = Aaf::sourceMobIDForFileMobID(mob.mobid);
    qCDebug(Browser::lcAafImport) << "           tape mob:" << tapeMob.toString();
    if (!tapeMob.isNull()) {
        const QList<Quarn::ClipData> clips = clipsForSourceMob(tapeMob.toString());
        qCDebug(Browser::lcAafImport) << "              clips:" << clips.size();
        // A single hit counts only while the mob has no clip yet. Once it has one, the tape search
        // contributes only when it finds two or more.
        if (clips.size() > 1 || (clips.size() == 1 && !record.isValid())) {
            for (const Quarn::ClipData& clip : clips)
                candidates.append(RelinkCandidate{clip, 1});
        }
    }

    // Both searches below start from a known clip, so they run only for a mob id that already got
    // one earlier in the pass.
    if (record.isValid()) {
        QList<int> ids = SQL::Capture::clipIDsForChunk(record.capture());
        // The current clip must not compete with itself as a candidate.
        ids.removeAll(record.clipID());
        if (!ids.isEmpty())
            qCDebug(Browser::lcAafImport) << "  capture clips:" << ids;
        addFetchedCandidates(candidates, ids, 2, client);
        if (starting.parentClipID() > 0) {
            qCDebug(Browser::lcAafImport) << "  parent clip of " << starting.clipID() << ":" << starting.parentClipID();
            addFetchedCandidates(candidates, {starting.parentClipID()}, 3, client);
        }
    }

    if (onClipName) {
        // A known clip is searched by its own name, otherwise the name is derived from the mob. An
        // empty name skips the query and yields no ids.
        const QString name = record.isValid() ? record.metadata().clipName() : clipNameOfMob(mob.name);
        qCDebug(Browser::lcAafImport) << "      clipname:" << name;
        QList<int> ids = name.isEmpty() ? QList<int>() : SQL::Clip::clipIDsForName(name);
        ids.removeAll(record.clipID());
        qCDebug(Browser::lcAafImport) << "      clips (clipname):" << ids.size();
        addFetchedCandidates(candidates, ids, 4, client);
    }
    return candidates;
}

} // namespace

RelinkResult relinkClips(const AafQuarnData& data, bool relink, bool onClipName, Metadata::JSONClient& client)
{
    if (!relink)
        return unlinkedClips(data);
    RelinkResult result;
    const QList<AafQuarnMob*> mobs = data.clips();
    for (const AafQuarnMob* mob : mobs) {
        Quarn::ClipData record = result.relinkedClips.value(mob->mobid);
        const Quarn::ClipData starting = record;
        int kind = 0;
        const QList<RelinkCandidate> candidates = relinkCandidates(*mob, record, starting, onClipName, client);
        // Here starting stays fixed while record moves on. Without a starting clip, candidates of
        // 900 and 500 bytes end on the 500 one, as the last found. With a starting clip of 400
        // bytes the same two end on 900, since 500 is then compared with 900.
        for (const RelinkCandidate& candidate : candidates) {
            // A clip already chosen gives way only to larger media; a first choice takes the last found.
            if (!starting.isValid() || candidate.clip.totalFileSize() > record.totalFileSize()) {
                record = candidate.clip;
                kind = candidate.kind;
            }
        }
        if (starting.isValid() || !record.isValid()) {
            if (starting.clipID() != record.clipID())
                qCDebug(Browser::lcAafImport) << "relinked from" << starting.clipID() << "to" << record.clipID();
        } else {
            qCDebug(Browser::lcAafImport) << "relinked to" << record.clipID();
        }
        // Stored even when no clip was found, so each mob id of the list has an entry and mobRow()
        // can tell it from an id the pass never saw.
        result.relinkedClips.insert(mob->mobid, record);
        if (record.clipID() != starting.clipID())
            result.relinkMatches.insert(mob->mobid, kind);
        // When a larger clip replaces the starting one, the start recorded is still that of the
        // starting clip, not of its replacement.
        if (starting.isValid())
            result.clipStartTimecodes.insert(mob->mobid, starting.timecodeStart());
        else if (record.isValid())
            result.clipStartTimecodes.insert(mob->mobid, record.timecodeStart());
    }
    return result;
}

} // namespace AafImport
