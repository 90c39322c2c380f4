#pragma once

#include "media/reader/container/AudioStream.h"
#include "media/reader/ffmpeg/AvFormatStream.h"

#include <optional>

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
    qint64 takeSilenceBeforeSeekPoint() override;

    // Called by the container's seek: at the first frame, the sound that comes before the first
    // picture is handed out to be dropped; at a frame before the sound starts, the silence up to it;
    // at a later frame of AVI, the sound of the chunk landed on before the frame's first sample.
    void seeked(int frame);

private:
    // Where this stream's first sample frame plays after the first video stream's first picture,
    // below 0 where it comes before it: its start time against the picture's, where that passes
    // the encoders' priming (two frames) and the sound and the pictures meet at all (asfmux's sound
    // ends 1000 hours before its pictures begin: two clocks); 0 otherwise.
    qint64 startAfterFirstPicture() const;

    qint64 m_samplesBeforeSeekPoint = 0;
    // After a seek to a later frame of an AVI file, that frame's first sample: the sound of the
    // first chunk read up to it is dropped.
    std::optional<qint64> m_chunkBeforeSeekPoint;
    qint64 m_silenceBeforeSeekPoint = 0;
};

} // namespace Media
