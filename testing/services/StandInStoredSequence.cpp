#include "testing/services/StandInStoredSequence.h"

#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"
#include "testing/records/ClipBuilder.h"

#include <QtCore/QUuid>

namespace Testing {

Quarn::ClipData standInClipRecord(int clipId, int lengthFrames)
{
    return ClipBuilder(clipId).stored().named().frames(lengthFrames).fileSize(1000).loaded().record();
}

QList<Quarn::ClipData> serveStoredSequence(StandInMetadataService& service, int sequenceId, int firstEntryId,
                                           const QList<int>& lengths, const QString& owner, int startOffsetFrames)
{
    const Media::Timecode clipStart(10, 0, 0, 0, Media::FrameRate(25, 1, false));
    QList<Quarn::ClipData> clips;
    QList<Quarn::SequenceEntryData> entries;
    for (int i = 0; i < lengths.size(); ++i) {
        const Quarn::ClipData clip = standInClipRecord(i + 1);
        service.answer("GET", QStringLiteral("/clips/%1").arg(clip.clipID()), clip.toJSON(),
                       StandInMetadataService::Body::QVariant);
        clips.append(clip);
        // Both in and out belong to the entry, hence the minus 1: a length of 50 with an offset of
        // 10 runs from 10:00:00:10 to 10:00:02:09. Offset plus length must stay within 250 for the
        // entry to lie inside its clip.
        const Media::Timecode in = clipStart.addFrames(i == 0 ? startOffsetFrames : 0);
        Quarn::SequenceEntryData entry(clip.clipID(), in, in.addFrames(lengths.at(i) - 1),
                                       QStringLiteral("entry %1").arg(firstEntryId + i), QString(), QString());
        entry.setEntryID(firstEntryId + i);
        entry.setUuid(QUuid::createUuid());
        entry.setSequence(sequenceId, i);
        entry.clearSetFields();
        entries.append(entry);
    }
    // With no lengths the sequence and its owner are still served, only without entries.
    Quarn::SequenceData record;
    record.setSequenceID(sequenceId);
    record.setName(QStringLiteral("cut"));
    record.setEntries(entries);
    service.answer("GET", QStringLiteral("/sequences/%1").arg(sequenceId), record.toJSON());
    service.answer("GET", QStringLiteral("/sequences/%1/owner").arg(sequenceId),
                   QVariantMap{{QStringLiteral("owner_name"), owner}, {QStringLiteral("owner_id"), 1}});
    return clips;
}

} // namespace Testing
