/*
 * The atomic exchange lets one caller through, even when several threads report the missing output
 * at once.
 */
#include "playback/audio/SoundOutputNotice.h"

#include <atomic>

SoundOutputNotice* SoundOutputNotice::instance()
{
    static SoundOutputNotice notice;
    return &notice;
}

void SoundOutputNotice::reportMissing()
{
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        emit missing();
}
