#pragma once

#include "core/process/LinkFile.h"
#include "media/reader/container/Container.h"

#include <memory>
#include <vector>

namespace R3d {
class Reader;
}

namespace Media {

class R3dAudioStream;
class R3dVideoStream;

// An R3D clip read through the R3D SDK; its packets hold decoded pictures and PCM blocks.
class R3dContainer : public Container
{
public:
    explicit R3dContainer(MediaFileSet fileSet);
    ~R3dContainer() override;

    // False when the SDK is missing or the clip does not open.
    bool initialize() override;

    int videoStreamCount() override { return int(m_videoStreams.size()); }
    int audioStreamCount() override { return int(m_audioStreams.size()); }
    int dataStreamCount() override { return 0; }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int) override { return nullptr; }

    int frameCount() override;
    int pos() override;
    // Every stream is positioned, even after one failed; true when all were.
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override;
    AudioEncoding audioEncoding() override;
    FrameRate frameRate() override;

    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QString scene() override { return {}; }
    QString take() override { return {}; }
    QString project() override { return {}; }
    QDateTime creationDate() override;
    QDateTime modificationDate() override { return creationDate(); }
    Timecode startTimecode() override;
    // The clip's aspect ratio, 16:9 when it states none.
    std::optional<AspectRatio> displayAspectRatio() override;
    std::optional<int> gopStartToDecode(int frame) override { return frame; }
    int gopStartAtOrAfter(int frame) override { return frame; }

    QVariantMap metadata() override;
    int setDecodeResolution(int level) override;
    bool setDecodeQuality(int quality) override;

private:
    std::vector<std::unique_ptr<R3dVideoStream>> m_videoStreams;
    std::vector<std::unique_ptr<R3dAudioStream>> m_audioStreams;
    std::unique_ptr<R3d::Reader> m_reader;
};

// The container the reader factory makes for R3D files: the SDK opens the clip through a link of
// its own, which lives as long as the container.
class R3dProxyContainer : public LinkFile, public R3dContainer
{
public:
    explicit R3dProxyContainer(const MediaFileSet& fileSet);
};

} // namespace Media
