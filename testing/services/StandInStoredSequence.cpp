#include "testing/services/StandInStoredSequence.h"

#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"

#include <QtCore/QUuid>

namespace Testing {

Quarn::ClipData standInClipRecord(int clipId, int lengthFrames)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.assetData().setAssetID(clipId + 100000);
    record.metadata().setMetadataID(clipId + 200000);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(QStringLiteral("clip%1").arg(clipId));
    record.capture().setCaptureID(clipId + 300000);
    Quarn::VideoEssenceData video;
    video.setEssenceID(clipId + 400000);
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(lengthFrames);
    Quarn::FileData file;
    file.setFileID(clipId + 500000);
    file.setFileSize(1000);
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    record.clearSetFields();
    return record;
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
        const Media::Timecode in = clipStart.addFrames(i == 0 ? startOffsetFrames : 0);
        Quarn::SequenceEntryData entry(clip.clipID(), in, in.addFrames(lengths.at(i) - 1),
                                       QStringLiteral("entry %1").arg(firstEntryId + i), QString(), QString());
        entry.setEntryID(firstEntryId + i);
        entry.setUuid(QUuid::createUuid());
        entry.setSequence(sequenceId, i);
        entry.clearSetFields();
        entries.append(entry);
    }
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
