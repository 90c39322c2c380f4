#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QByteArray>

namespace Media {

// The NonRealTimeMeta document that XDCAM EX cameras put in the meta atom of their MP4 files: its
// LTC change table gives the clip's start timecode and the timecode rate.
class MovXdcamExXml
{
public:
    explicit MovXdcamExXml(const QByteArray& xml);

    // Null when the document gives none; its rate is the timecode rate.
    Timecode startTimecode() const { return m_startTimecode; }

private:
    Timecode m_startTimecode;
};

} // namespace Media
