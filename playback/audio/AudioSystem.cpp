/*
 * Keeps the current audio system in an atomic pointer that the constructor sets and instance()
 * reads.
 */
#include "playback/audio/AudioSystem.h"

#include "playback/audio/UniversalAudioPlayer.h"

#include <QtCore/QtGlobal>

#include <atomic>

namespace {
// Set on the main thread at start-up, read by every player thread.
std::atomic<AudioSystem*> audioSystemInstance{nullptr};
} // namespace

AudioSystem::AudioSystem()
{
    audioSystemInstance.store(this);
}

AudioSystem::~AudioSystem()
{
    AudioSystem* self = this;
    // Clears the pointer only while it still names this object, so destroying an older system
    // leaves a newer one in place.
    audioSystemInstance.compare_exchange_strong(self, nullptr);
}

AudioSystem& AudioSystem::instance()
{
    AudioSystem* system = audioSystemInstance.load();
    if (!system)
        qFatal("AudioSystem: no instance");
    return *system;
}

UniversalAudioPlayer* AudioSystem::createUniversalPlayer()
{
    return new UniversalAudioPlayer;
}
