/*
 * Holds one number per channel and answers out-of-range reads with zero, so callers need no bounds
 * check of their own.
 */
#include "media/audio/AudioLevels.h"

namespace Media {

namespace {
const int audioLevelsMetaType = qRegisterMetaType<AudioLevels>("Media::AudioLevels");
} // namespace

AudioLevels::AudioLevels(int count, double value)
{
    Q_UNUSED(audioLevelsMetaType);
    // A negative count reserves nothing and yields an empty list.
    m_levels.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        m_levels.append(value);
}

double AudioLevels::value(int index) const
{
    return contains(index) ? m_levels.at(index) : 0.0;
}

void AudioLevels::set(int index, double level)
{
    if (contains(index))
        m_levels[index] = level;
}

} // namespace Media
