#include "media/reader/decoding/AudioDecoder.h"

#include "media/reader/ReaderLogging.h"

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

// Only a decoder whose initialize() asks for data reads any; one that asks without reading it fails.
int AudioDecoder::initializeWithData(const Mem::Section&, int&)
{
    qCWarning(lcReader) << "AudioDecoder::initializeWithData: this decoder reads no set-up data";
    return InitFailed;
}

void AudioDecoder::flush()
{}

void AudioDecoder::setConfig(const QVariant&)
{
    qCWarning(lcReader) << "AudioDecoder::setConfig: this decoder takes no configuration; ignored";
}

AudioSpec AudioDecoder::outputSpec()
{
    return AudioSpec(AudioPacking::le16(), m_frequency, m_channels);
}

} // namespace Media
