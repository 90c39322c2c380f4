#pragma once

#include "media/reader/container/Container.h"

#include <memory>

namespace Testing {

// Reads the files of Testing::CountingVideo: a video stream of its packets, read from the file
// through the URL opener, and an audio stream of made-up samples. Groups of pictures come from the
// table's key flags: a group starts at its first frame in display order, B pictures that lead it
// included; those cannot be decoded from the group itself.
class CountingVideoContainer : public Media::Container
{
public:
    explicit CountingVideoContainer(const MediaFileSet& fileSet);
    ~CountingVideoContainer() override;

    bool initialize() override;
    int videoStreamCount() override;
    int audioStreamCount() override;
    int dataStreamCount() override { return 0; }
    Media::VideoStream* videoStream(int index) override;
    Media::AudioStream* audioStream(int index) override;
    Media::DataStream* dataStream(int) override { return nullptr; }
    int frameCount() override;
    int pos() override;
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Media::Encoding encoding() override;
    Media::AudioEncoding audioEncoding() override;
    Media::FrameRate frameRate() override;
    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }
    Media::Timecode startTimecode() override { return {}; }
    std::optional<Media::AspectRatio> displayAspectRatio() override { return std::nullopt; }
    std::optional<int> gopStartToDecode(int frame) override;
    int gopStartAtOrAfter(int frame) override;
    // Any level is accepted, as by containers whose decoder must be rebuilt for it.
    int setDecodeResolution(int level) override { return level; }
    bool hasVariableFrameDurations() override;
    Media::FrameRate averageFrameRate() override;

    // How often seek() was called, for tests that a seek leaves the container alone.
    int seekCount() const;
    // From now on a seek to `frame` moves the streams there and then fails, as a seek that is cut
    // short by a read error does.
    void failSeeksTo(int frame);
    // Set before initialize(): the video stream says which frame each packet shows, as MOV's does.
    void setShowsFrames(bool shows);

private:
    class CountingVideoContainerPrivate;
    std::unique_ptr<CountingVideoContainerPrivate> d;
};

} // namespace Testing
