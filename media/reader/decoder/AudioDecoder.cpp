/*
 * Gives audio decoders their defaults: ready without set-up data, nothing to flush, le16 output. A
 * decoder that asks for set-up data or is given a configuration must override those methods, since
 * the base versions end the program through qFatal.
 */
#include "media/reader/decoder/AudioDecoder.h"

namespace Media {

AudioDecoder::AudioDecoder(int frequency, int channels)
    : m_frequency(frequency)
    , m_channels(channels)
{}

AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::initialize()
{
    m_initialised = true;
    return InitReady;
}

int AudioDecoder::initializeWithData(const Mem::Section&, int&)
{
    qFatal("AudioDecoder::initializeWithData not implemented");
}

void AudioDecoder::flush()
{}

void AudioDecoder::setConfig(const QVariant&)
{
    qFatal("AudioDecoder::setConfig() not implemented");
}

AudioSpec AudioDecoder::outputSpec()
{
    return AudioSpec(AudioPacking::le16(), m_frequency, m_channels);
}

} // namespace Media
