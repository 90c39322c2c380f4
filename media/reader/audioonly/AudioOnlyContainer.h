#pragma once

#include "media/reader/container/Container.h"

namespace Media {

// The base of the audio-file containers (AIFF, WAV): no video, no data. The video-side questions
// have no meaning for an audio file; asking one is a contract violation that ends the program.
class AudioOnlyContainer : public Container
{
public:
    using Container::Container;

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
};

} // namespace Media
