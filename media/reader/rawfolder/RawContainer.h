#pragma once

#include "media/reader/container/FrameFolderContainer.h"

#include <memory>

namespace Media {

class RawVideoStream;

// A raw frame folder as one video stream. The folder carries no format information, so the
// container assumes H.264 at 25 frames per second and says so on every question about them.
class RawContainer : public FrameFolderContainer
{
public:
    explicit RawContainer(MediaFileSet fileSet);
    ~RawContainer() override;

    // The primary URL is the folder's "file" URL; false, with a warning, otherwise or when the
    // folder does not exist.
    bool initialize() override;

    int videoStreamCount() override;
    int audioStreamCount() override { return 0; }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int) override { return nullptr; }
    // The count is 0: a call is a programming error that ends the program.
    DataStream* dataStream(int index) override;

    int frameCount() override;
    int pos() override;
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override;
    FrameRate frameRate() override;

    // The folder's name.
    QString clipName() override;
    Timecode startTimecode() override { return {}; }
    std::optional<AspectRatio> displayAspectRatio() override;

private:
    std::unique_ptr<RawVideoStream> m_stream;
};

} // namespace Media
