/*
 * Derives start, duration and ids of clips, multiclips and their sequences from the stored fields.
 * A clip's isMasterClip picks the pair of timecodes that counts, and the multiclip and sequence
 * methods build on that choice. Clip and multiclip durations leave the end frame out, while the
 * sequence duration counts it.
 */
#include "records/interchange/FCPClipData.h"

#include "media/time/TimecodePeriod.h"
#include "records/RecordsLogging.h"
#include "records/interchange/FCPSequenceData.h"

#include <QtCore/QDebug>

namespace {

Media::Timecode frameSpan(const Media::Timecode& from, const Media::Timecode& to)
{
    return Media::Timecode::fromFrameCount(Media::TimecodePeriod::framesBetween(from, to), from.frameRate());
}

// The end is itself a frame of the range: where framesBetween gives 99, this gives 100 and
// frameSpan 99.
qint64 inclusiveFrames(const Media::Timecode& from, const Media::Timecode& to)
{
    return Media::TimecodePeriod::framesBetween(from, to) + 1;
}

} // namespace

Media::Timecode FCPClipData::start() const
{
    return isMasterClip ? mediaStart : inPoint;
}

Media::Timecode FCPClipData::duration() const
{
    return isMasterClip ? frameSpan(mediaStart, mediaEnd) : frameSpan(inPoint, outPoint);
}

Media::Timecode FCPClipData::mediaDuration() const
{
    return frameSpan(mediaStart, mediaEnd);
}

// A range over the whole media is no subclip: with media 0 to 99, 0 to 99 gives false, 0 to 98
// true.
bool FCPClipData::isSubClip() const
{
    return !isMasterClip && (mediaStart != inPoint || mediaEnd != outPoint);
}

bool FCPClipData::hasTimes() const
{
    if (mediaStart.isNull() || mediaEnd.isNull())
        return false;
    return isMasterClip || (!inPoint.isNull() && !outPoint.isNull());
}

QString FCPClipData::displayName() const
{
    return name.isEmpty() ? masterClipName : name;
}

QString FCPClipData::fileId() const
{
    return QStringLiteral("%1-%2").arg(fileName).arg(clipId);
}

// Takes name itself, without displayName's fallback: an empty name with clipId 1 gives "-1".
QString FCPClipData::masterClipId() const
{
    return QStringLiteral("%1-%2").arg(name).arg(clipId);
}

Media::Timecode FCPMultiClipData::start() const
{
    return angles.isEmpty() ? Media::Timecode(Media::FrameRate(1, 1, false)) : angles.first().start();
}

Media::Timecode FCPMultiClipData::duration() const
{
    Media::Timecode longest(Media::FrameRate(1, 1, false));
    for (const FCPClipData& angle : angles) {
        const Media::Timecode candidate = angle.duration();
        // Frame counts are compared, not running time: 100 frames at 50 fps win over 60 at 25 fps.
        if (candidate.toFrameCount() > longest.toFrameCount())
            longest = candidate;
    }
    return longest;
}

Media::Timecode FCPMultiClipSequenceData::duration() const
{
    if (multiClips.isEmpty()) {
        qCDebug(Records::lcInterchange) << "FCPMultiClipSequenceData::duration() - no clips in sequence";
        return {};
    }
    qint64 sum = 0;
    for (const FCPMultiClipData& multiClip : multiClips) {
        if (multiClip.angles.isEmpty()) {
            qCDebug(Records::lcInterchange) << "FCPMultiClipSequenceData::duration() - empty clip in sequence";
            return {};
        }
        const FCPClipData& angle = multiClip.angles.first();
        sum += angle.isMasterClip ? inclusiveFrames(angle.mediaStart, angle.mediaEnd)
                                  : inclusiveFrames(angle.inPoint, angle.outPoint);
    }
    // The sum is a bare frame count, so it is a true length only when all first angles share this
    // rate.
    return Media::Timecode::fromFrameCount(sum, multiClips.first().angles.first().mediaStart.frameRate());
}

FCPSequenceData FCPMultiClipSequenceData::flatten() const
{
    FCPSequenceData result;
    result.name = name;
    result.premiereStyle = premiereStyle;
    for (const FCPMultiClipData& multiClip : multiClips) {
        if (multiClip.angles.isEmpty()) {
            qCDebug(Records::lcInterchange) << "FCPMultiClipSequenceData::flatten() - empty clip in sequence";
            // Drops the clips gathered so far and the name too, whereas a sequence without
            // multiclips keeps its name.
            return FCPSequenceData();
        }
        result.clips.append(multiClip.angles.first());
    }
    return result;
}
