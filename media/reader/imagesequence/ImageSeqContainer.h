#pragma once

#include "media/format/FrameSize.h"
#include "media/reader/container/FrameFolderContainer.h"

#include <memory>

namespace Media {

class ImageSeqVideoStream;

// The container of an image sequence: the folder of the primary file as one video stream, with the
// audio of the file set's separate WAV files. Every frame stands alone.
class ImageSeqContainer : public FrameFolderContainer
{
public:
    explicit ImageSeqContainer(MediaFileSet fileSet);
    ~ImageSeqContainer() override;

    // Needs a "file" URL whose folder exists; WAV files that cannot be opened are left out.
    bool initialize() override;

    int videoStreamCount() override;
    int audioStreamCount() override;
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int) override { return nullptr; }

    int frameCount() override;
    int pos() override;
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override { return refuseAudioSeek("ImageSeqContainer::seekAudio", sample); }
    Encoding encoding() override;
    // The first frame's time code rate; 24/1 without one.
    FrameRate frameRate() override;

    // The name of the folder that holds the frames.
    QString clipName() override;
    Timecode startTimecode() override;
    std::optional<AspectRatio> displayAspectRatio() override { return AspectRatio(); }
    int setDecodeResolution(int) override { return 0; }

    // The first frame's size, which the general reader forces into the decoder's encoding.
    FrameSize frameSize();

private:
    class ImageSeqContainerPrivate;
    std::unique_ptr<ImageSeqContainerPrivate> d;
};

} // namespace Media
