/*
 * Builds multicam versions of a sequence, in which an entry stands for the group of clips recorded
 * at the same position as its clip. One route sends the angles to the metadata service and stores
 * the AAF it returns; the other fills FCP data structures and writes the interchange file locally.
 * The AAF route expects an already prepared sequence, while the FCP route calls prepareSequence
 * itself. Both give an empty QFileInfo when drags are off, nothing is left to hand over or the
 * file cannot be made. sequenceMasterClips separately lists the distinct clips behind a prepared
 * sequence.
 */
#include "interchange/dragout/SequenceGroups.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/dragout/ClipRecords.h"
#include "interchange/dragout/DragHelpers.h"
#include "interchange/files/InterchangeFiles.h"
#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace DragOut {

namespace {

QString idListText(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts.append(QString::number(id));
    return QStringLiteral("(%1)").arg(texts.join(QStringLiteral(", ")));
}

// Ids that give no valid clip are dropped, so the result can be shorter than the list but holds no
// null pointers. The order of the ids is kept.
Quarn::ClipPtrList clipsForIds(const QList<int>& ids)
{
    Quarn::ClipPtrList clips;
    for (int id : ids) {
        const Quarn::ClipPtr clip = Quarn::Clip::clipForId(id, Quarn::Load::Now);
        if (clip && clip->isValid())
            clips.append(clip);
    }
    return clips;
}

} // namespace

// Sorts in place, and clips with equal sources keep their earlier order. The comparison
// dereferences the pointers unchecked, so the list must not hold null clips; clipsForIds
// guarantees that.
void sortClipsBySource(Quarn::ClipPtrList& clips)
{
    std::stable_sort(clips.begin(), clips.end(), [](const Quarn::ClipPtr& a, const Quarn::ClipPtr& b) {
        return a->captureData().source() < b->captureData().source();
    });
    qCDebug(Interchange::lcInterchange) << "sorted clips:";
    for (const Quarn::ClipPtr& clip : qAsConst(clips))
        qCDebug(Interchange::lcInterchange) << "  clip:" << clip->captureData().source() << clip->name();
}

// Blocks on the metadata service. Entries without a clip are skipped, the others become one angle
// group each, in sequence order.
QFileInfo createAvidSequenceGroupFile(const PreparedSequence& prepared)
{
    if (!allowExternalDrags()) {
        qCDebug(Interchange::lcInterchange) << "...NLE drag disabled";
        return QFileInfo();
    }
    if (prepared.isEmpty())
        return QFileInfo();
    const QString name = prepared.sequence->baseName() + QStringLiteral(" - multi");
    const int preferred = preferredNle();
    QList<InterchangeAngle> angles;
    for (const PreparedEntry& entry : prepared.entries) {
        if (!entry.clip)
            continue;
        const QList<int> ids = clipIdsAtSamePosition(entry.clip);
        qCDebug(Interchange::lcInterchange) << "clip:                  " << entry.clip->clipId();
        qCDebug(Interchange::lcInterchange).noquote() << "clips in same position:" << idListText(ids);
        // With one id or none there is no group to list, and the files stay empty; the entry's own
        // clip is still named through angle.angle below.
        Quarn::ClipPtrList clips = ids.size() > 1 ? clipsForIds(ids) : Quarn::ClipPtrList();
        sortClipsBySource(clips);
        InterchangeAngle angle;
        for (const Quarn::ClipPtr& clip : qAsConst(clips))
            angle.files.append(angleFile(clip, preferred));
        // This marks which file the entry itself uses. The start comes from the master clip, while
        // in and out are the entry's points as clamped by prepareSequence.
        angle.angle = angleFile(entry.clip, 0).fileID;
        angle.start = masterClipStart(entry.clip);
        angle.in = entry.in;
        angle.out = entry.out;
        angles.append(angle);
    }
    QList<InterchangeMarker> markers;
    // sequenceMarkers takes a list for each of the two marker forms. This route sends the first
    // and ignores the second; the FCP route does the reverse.
    QList<FCPMarkerData> unused;
    sequenceMarkers(prepared.sequence, markers, unused);
    const InterchangeFileData reply = QuarnAPI::client()->createMulticamSequence(angles, name, markers, {});
    // Empty data is how a failed request shows here, so the client's last error is logged before
    // anything else is tried.
    if (reply.data.isEmpty()) {
        qCWarning(Interchange::lcInterchange)
            << "createMulticamSequence: no multicam sequence data returned from server"
            << Util::JSONClient::lastErrorMessage();
        return QFileInfo();
    }
    const QString path = createAaf(name, reply.data);
    if (path.isEmpty())
        return QFileInfo();
    qCDebug(Interchange::lcInterchange) << "createAvidSequenceGroupFile: created an aaf file:" << path;
    return QFileInfo(path);
}

QFileInfo createFCPSequenceGroupFile(const Quarn::SequencePtr& sequence)
{
    qCDebug(Interchange::lcInterchange) << "createFCPSequenceGroupFile";
    if (!allowExternalDrags()) {
        qCDebug(Interchange::lcInterchange) << "...NLE drag disabled";
        return QFileInfo();
    }
    const PreparedSequence prepared = prepareSequence(sequence);
    // Also covers a null sequence, which prepareSequence turns into an empty result, so sequence
    // can be dereferenced from here on.
    if (prepared.isEmpty())
        return QFileInfo();
    FCPMultiClipSequenceData data;
    data.name = sequence->baseName() + QStringLiteral(" - multi");
    data.premiereStyle = preferredNle() == 8 || preferredNle() == 0;
    for (const PreparedEntry& entry : prepared.entries) {
        if (!entry.clip)
            continue;
        const QList<int> ids = clipIdsAtSamePosition(entry.clip);
        qCDebug(Interchange::lcInterchange).noquote()
            << "\nclip:" << entry.clip->clipId() << "name:" << entry.clip->displayName()
            << "in:" << plainTimecodeText(entry.clip->timecodeIn())
            << "out:" << plainTimecodeText(entry.clip->timecodeOut())
            << "start:" << plainTimecodeText(entry.clip->startTimecode())
            << "end:" << plainTimecodeText(entry.clip->endTimecode()) << "seq start:" << plainTimecodeText(entry.in)
            << "seq.end:" << plainTimecodeText(entry.out);
        qCDebug(Interchange::lcInterchange).noquote() << "clips in same position:" << idListText(ids);
        // The entry's own clip goes first and the others follow in id order, unlike the AAF route,
        // which sorts by source. With the ids 12, 15 and 18 and an entry on 15, the order is 15,
        // 12, 18.
        Quarn::ClipPtrList clips;
        Quarn::ClipPtrList others;
        for (const Quarn::ClipPtr& clip : clipsForIds(ids))
            (clip->clipId() == entry.clip->clipId() ? clips : others).append(clip);
        clips.append(others);
        FCPMultiClipData multi = multiClipDataForClips(clips);
        // Every angle takes the entry's points and comment, so all cameras of the group are cut to
        // the same range, and none is marked as a master clip.
        for (FCPClipData& angle : multi.angles) {
            angle.inPoint = entry.in;
            angle.outPoint = entry.out;
            angle.description = entry.comment;
            angle.isMasterClip = false;
        }
        multi.name = entry.name + QStringLiteral(" - multi");
        data.multiClips.append(multi);
    }
    QList<InterchangeMarker> server;
    sequenceMarkers(sequence, server, data.markers);
    const QString path = writeMultiClipSequenceInterchangeFile(data);
    if (path.isEmpty()) {
        qCDebug(Interchange::lcInterchange) << "createFCPSequenceGroupFile: failed";
        return QFileInfo();
    }
    qCDebug(Interchange::lcInterchange) << "createFCPSequenceGroupFile: created an fcp interchange format file:"
                                        << path;
    return QFileInfo(path);
}

// Clips are told apart by id and listed in order of first use. If entries "A" and "B" both use
// clip 7, one record named "A" results. Ids are those after prepareSequence, so entries exchanged
// for the same clip also share a record.
QList<FCPClipData> sequenceMasterClips(const PreparedSequence& prepared)
{
    QList<FCPClipData> clips;
    QSet<int> seen;
    for (const PreparedEntry& entry : prepared.entries) {
        if (!entry.clip || seen.contains(entry.clip->clipId()))
            continue;
        seen.insert(entry.clip->clipId());
        FCPClipData data = clipDataForClip(entry.clip);
        data.name = entry.name;
        // A master clip spans the whole clip, so the entry's own points are not used here.
        data.inPoint = entry.clip->startTimecode();
        data.outPoint = entry.clip->endTimecode();
        data.isMasterClip = true;
        clips.append(data);
    }
    return clips;
}

} // namespace DragOut
