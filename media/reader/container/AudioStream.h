#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/reader/container/Stream.h"
#include "media/stream/AudioStreamInfo.h"
#include "media/stream/DescriptorBase.h"

#include <QtCore/QByteArray>

#include <optional>

namespace Media {

class AudioStream : public Stream
{
public:
    // The catalogue's unknown entry when the coding is not recognised.
    virtual AudioEncoding audioEncoding() = 0;
    // The channel count the container declares.
    virtual int channelCount() = 0;
    // The channel count the stream really carries: channelCount() unless a decoder said otherwise.
    virtual int channelCountInStream() = 0;
    virtual int frequency() = 0;
    // Sample frames in the stream; absent when the container does not know.
    virtual std::optional<qint64> sampleCount() = 0;
    // Records the channel count a decoder found. The base reports that the stream keeps no such
    // count; ordinary files reach it, so it never stops the program.
    virtual void setChannelCountInStream(int count);
    virtual AudioDescriptor audioDescriptor();
    // The set-up bytes a decoder of the coding needs that the container carries apart from the
    // packets (ALAC's "alac" atom); empty when there are none.
    virtual QByteArray decoderConfig() { return {}; }
    // Decoded sample frames that come before the point of the last seek, handed out once: a stream
    // of whole compressed packets starts at a packet's start (or one packet earlier, for codings whose
    // packets overlap), and the reader drops these to stand where it was asked.
    virtual qint64 takeSamplesBeforeSeekPoint() { return 0; }
    // Sample frames of silence that come before the stream's own first one at the point of the last
    // seek, handed out once: a stream that starts after the picture reads silence until it starts.
    virtual qint64 takeSilenceBeforeSeekPoint() { return 0; }

    AudioStreamInfo audioInfo();
};

} // namespace Media
