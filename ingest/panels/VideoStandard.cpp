/*
 * Derives the name of a format's video standard from its width, height and frame rate.
 */
#include "ingest/panels/VideoStandard.h"

namespace Ingest {

QString videoStandardName(const Media::FrameFormat& format)
{
    const Media::FrameSize size = format.frameSize();
    if (size.width() > 720)
        return QStringLiteral("HD");
    const Media::FrameRate& rate = format.frameRate();
    const bool ntscRate = rate == Media::FrameRate(30000, 1001, false) || rate == Media::FrameRate(30000, 1001, true);
    const int height = size.height();
    if (size.width() == 720 && (height == 480 || height == 486 || height == 512) && ntscRate)
        return QStringLiteral("NTSC");
    // Also the answer for 720x486 at 25 fps, and for widths below 720 at any rate.
    return QStringLiteral("PAL");
}

} // namespace Ingest
