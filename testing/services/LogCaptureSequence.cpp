#include "testing/services/LogCaptureSequence.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QUuid>

namespace Testing {

Quarn::ClipPtr logCaptureClip(int clipId, int captureId, int startFrames)
{
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.assetData().setAssetID(clipId + 100000);
    record.metadata().setMetadataID(clipId + 200000);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(QStringLiteral("clip%1").arg(clipId));
    record.capture().setCaptureID(captureId);
    Quarn::VideoEssenceData video;
    video.setEssenceID(clipId + 400000);
    const Media::FrameRate rate(25, 1, false);
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate).addFrames(startFrames));
    video.setTimecodeEndFromFrameCount(250);
    Quarn::FileData file;
    file.setFileID(clipId + 500000);
    file.setFileSize(1000);
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

Quarn::SequencePtr logCaptureSequence(int captureId, int clips)
{
    QList<Quarn::ClipPtr> list;
    for (int i = 0; i < clips; ++i)
        list.append(logCaptureClip(captureId + 1000 * (i + 1), captureId, 250 * i));
    return Quarn::SequencePtr(new Quarn::Sequence(list, Quarn::Sequence::CaptureSequence));
}

} // namespace Testing
