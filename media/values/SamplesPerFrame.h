#pragma once

#include "media/time/FrameRate.h"

namespace Media {

// Which audio samples belong to which video frame: frame n starts at the first sample at or after
// its exact time, so 29.97 at 48 kHz alternates 1602 and 1601 samples.
class SamplesPerFrame
{
public:
    SamplesPerFrame(const FrameRate& rate, int frequency)
        : m_rate(rate)
        , m_frequency(frequency)
    {}

    // 0 for a null rate.
    qint64 firstSampleOfFrame(int frame) const;
    int samplesInFrame(int frame) const;

private:
    FrameRate m_rate;
    int m_frequency;
};

} // namespace Media
