/*
 * Sample counts are differences between neighbouring frame starts, so consecutive frames leave no
 * gap or overlap.
 */
#include "media/values/SamplesPerFrame.h"

namespace Media {

namespace SamplesPerFrameMath {

qint64 firstSample(const FrameRate& rate, int frequency, qint64 frame)
{
    if (rate.isNull())
        return 0;
    const qint64 n = rate.numerator();
    // Adding n - 1 rounds up: at 30000/1001 and 48000 Hz, frame 1 starts at 1601.6, thus sample
    // 1602.
    return (rate.denominator() * qint64(frequency) * frame + n - 1) / n;
}

} // namespace SamplesPerFrameMath

qint64 SamplesPerFrame::firstSampleOfFrame(int frame) const
{
    return SamplesPerFrameMath::firstSample(m_rate, m_frequency, frame);
}

int SamplesPerFrame::samplesInFrame(int frame) const
{
    return int(SamplesPerFrameMath::firstSample(m_rate, m_frequency, qint64(frame) + 1)
               - SamplesPerFrameMath::firstSample(m_rate, m_frequency, frame));
}

} // namespace Media
