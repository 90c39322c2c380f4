/*
 * Builds capture clips through ClipBuilder and lines them up, in list order, as one sequence of
 * the capture kind.
 */
#include "testing/services/LogCaptureSequence.h"

#include "assets/sequence/Sequence.h"
#include "testing/records/ClipBuilder.h"

namespace Testing {

Quarn::ClipPtr logCaptureClip(int clipId, int captureId, int startFrames)
{
    return ClipBuilder(clipId)
        .withAsset()
        .withMetadata()
        .named()
        .withCapture(captureId)
        .startingAt(Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false)).addFrames(startFrames))
        .fileSize(1000)
        .loaded()
        .clip();
}

Quarn::SequencePtr logCaptureSequence(int captureId, int clips)
{
    QList<Quarn::ClipPtr> list;
    // Each start lies 250 frames (10 s at 25 fps) after the last: capture 7 with two clips gives
    // 1007 at 10:00:00:00 and 2007 at 10:00:10:00.
    for (int i = 0; i < clips; ++i)
        list.append(logCaptureClip(captureId + 1000 * (i + 1), captureId, 250 * i));
    return Quarn::SequencePtr(new Quarn::Sequence(list, Quarn::Sequence::CaptureSequence));
}

} // namespace Testing
