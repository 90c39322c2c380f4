#include "playback/audio/OpenAlSystem.h"

#include "playback/PlaybackLogging.h"
#include "playback/audio/NullAudioPlayer.h"
#include "playback/audio/OpenAlPlayer.h"
#include "playback/audio/SoundOutputNotice.h"

#include <AL/alc.h>
#include <memory>

OpenAlSystem::OpenAlSystem()
{
    m_device = alcOpenDevice(nullptr);
    if (m_device) {
        m_context = alcCreateContext(m_device, nullptr);
        if (m_context && alcMakeContextCurrent(m_context) == ALC_TRUE) {
            qCInfo(Playback::lcAudioSystem) << "OpenAlSystem: opened" << alcGetString(m_device, ALC_DEVICE_SPECIFIER);
            return;
        }
        if (m_context)
            alcDestroyContext(m_context);
        m_context = nullptr;
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    qCWarning(Playback::lcAudioSystem) << "OpenAlSystem: failed to open device";
}

OpenAlSystem::~OpenAlSystem()
{
    if (m_context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device)
        alcCloseDevice(m_device);
}

AudioPlayer* OpenAlSystem::createPlayer(const Media::AudioSpec& spec)
{
    // Without a context every OpenAL call fails: the player would only log its way to the same end.
    if (m_context) {
        auto player = std::make_unique<OpenAlPlayer>(spec);
        if (player->init())
            return player.release();
    } else {
        SoundOutputNotice::instance()->reportMissing();
    }
    // Silent, but on the system clock: a sound-only clip's position moves as with sound.
    auto* fallback = new NullAudioPlayer(spec);
    fallback->init();
    return fallback;
}
