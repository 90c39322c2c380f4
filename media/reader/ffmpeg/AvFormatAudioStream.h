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
    qint64 takeSamplesBeforeSeekPoint() override;

    // Called by the container's seek: at the first frame, the sound that comes before the first
    // picture is handed out to be dropped.
    void seeked(int frame);

private:
    // The sample frames of this stream before the first video stream's first picture: its start
    // time's lead, where that lead passes the encoders' priming (two frames) and the sound reaches
    // the pictures at all (asfmux's sound ends 1000 hours before its pictures begin: two clocks).
    qint64 samplesBeforeFirstPicture() const;

    qint64 m_samplesBeforeSeekPoint = 0;
};

} // namespace Media
