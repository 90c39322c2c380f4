#pragma once

#include "media/reader/mov/Track.h"

class QIODevice;

namespace Mov {

// A timecode track ("tmcd"): its drop-frame flag and the frame counters stored in its samples.
class TimecodeTrack : public Track
{
public:
    bool isTimecode() const override { return true; }
    bool acceptsVariableDurations() const override { return true; }
    bool readSampleDescription(Binary::Reader reader) override;

    bool isDropFrame() const { return m_flags & 1; }
    // The 32-bit frame counter of the frame's sample; 0 when it cannot be read.
    qint64 readTimecodeSample(QIODevice* device, qint64 frame) const;

private:
    quint32 m_flags = 0;
};

} // namespace Mov
