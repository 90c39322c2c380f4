/*
 * Supplies the base answers for audio streams and gathers a stream's properties into one
 * AudioStreamInfo through its virtual getters.
 */
#include "media/reader/container/AudioStream.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

void AudioStream::setChannelCountInStream(int count)
{
    qCWarning(lcReader) << "AudioStream::setChannelCountInStream not implemented; channels" << count << "in"
                        << origin().url().toString();
}

AudioDescriptor AudioStream::audioDescriptor()
{
    return {};
}

AudioStreamInfo AudioStream::audioInfo()
{
    // Takes channelCountInStream(), not channelCount(), so a count found by a decoder wins over
    // the declared one.
    return AudioStreamInfo(origin(), channelCountInStream(), frequency(), sampleCount(), audioEncoding(),
                           audioDescriptor());
}

} // namespace Media
