#pragma once

#include "media/reader/container/Container.h"

#include <memory>

namespace Media {

// The base of the audio-file containers (AIFF, WAV): no video, no data. The video-side questions
// have no meaning for an audio file: each answers the null value, and the first one asked logs a
// warning naming it and the file.
class AudioOnlyContainer : public Container
{
public:
    explicit AudioOnlyContainer(MediaFileSet fileSet);
    ~AudioOnlyContainer() override;

    int videoStreamCount() override { return 0; }
    int dataStreamCount() override { return 0; }
    VideoStream* videoStream(int) override { return nullptr; }
    DataStream* dataStream(int) override { return nullptr; }
    std::optional<AspectRatio> displayAspectRatio() override { return std::nullopt; }
    Timecode startTimecode() override { return {}; }

    int frameCount() override;
    int pos() override;
    bool seek(int frame) override;
    Encoding encoding() override;
    AudioEncoding audioEncoding() override;
    ColorTable colorTable() override;
    FrameRate frameRate() override;
    std::optional<int> gopStartToDecode(int frame) override;
    int gopStartAtOrAfter(int frame) override;

private:
    void warnUnanswered(const char* question);

    class AudioOnlyContainerPrivate;
    std::unique_ptr<AudioOnlyContainerPrivate> d;
};

} // namespace Media
