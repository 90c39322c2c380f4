#pragma once

#include "media/reader/container/AudioStream.h"
#include "media/reader/ffmpeg/AvFormatStream.h"

namespace Media {

class AvFormatAudioStream : public AvFormatStream, public AudioStream
{
public:
    AvFormatAudioStream(AvFormatContainer* container, AVStream* stream);

    Mem::Section getPacketByIndex(int index) override;
    Mem::Section getData() override;
    void consume(int bytes) override;
    void* codecContext() override;

    // By codec id; the catalogue's unknown entry, with a warning, for codecs not read here.
    AudioEncoding audioEncoding() override;
    int channelCount() override;
    int channelCountInStream() override;
    int frequency() override;
    std::optional<qint64> sampleCount() override;
};

} // namespace Media
