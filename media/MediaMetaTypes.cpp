/*
 * Registers five media value types and their stream operators with Qt, once per process.
 */
#include "media/MediaMetaTypes.h"

#include "media/format/AspectRatio.h"
#include "media/format/AudioInfo.h"
#include "media/format/FrameFormat.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <QtCore/QDataStream>

namespace Media {

void registerValueMetaTypes()
{
    // The initialiser of a local static runs on the first call alone, and other threads wait for
    // it to finish.
    static const bool registered = [] {
        // The name is matched as text for queued connections and is written into streamed
        // QVariants, so changing it would make older data unreadable.
        qRegisterMetaType<FrameRate>("Media::FrameRate");
        qRegisterMetaTypeStreamOperators<FrameRate>("Media::FrameRate");
        qRegisterMetaType<Timecode>("Media::Timecode");
        qRegisterMetaTypeStreamOperators<Timecode>("Media::Timecode");
        qRegisterMetaType<FrameFormat>("Media::FrameFormat");
        qRegisterMetaTypeStreamOperators<FrameFormat>("Media::FrameFormat");
        qRegisterMetaType<AspectRatio>("Media::AspectRatio");
        qRegisterMetaTypeStreamOperators<AspectRatio>("Media::AspectRatio");
        qRegisterMetaType<AudioInfo>("Media::AudioInfo");
        qRegisterMetaTypeStreamOperators<AudioInfo>("Media::AudioInfo");
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace Media
