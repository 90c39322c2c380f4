#pragma once

#include "core/process/LinkFile.h"
#include "media/reader/cameraclip/CameraClipContainer.h"

#include <memory>

namespace R3d {
class Reader;
}

namespace Media {

// An R3D clip read through the R3D SDK; its packets hold decoded pictures and PCM blocks.
class R3dContainer : public CameraClipContainer
{
public:
    explicit R3dContainer(MediaFileSet fileSet);
    ~R3dContainer() override;

    // False when the SDK is missing or the clip does not open.
    bool initialize() override;

    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QString scene() override { return {}; }
    QString take() override { return {}; }
    QString project() override { return {}; }
    QDateTime creationDate() override;
    QDateTime modificationDate() override { return creationDate(); }
    // The clip's aspect ratio, 16:9 when it states none.
    std::optional<AspectRatio> displayAspectRatio() override;

    QVariantMap metadata() override;
    int setDecodeResolution(int level) override;
    bool setDecodeQuality(int quality) override;

protected:
    void clipFrameRate(int& numerator, int& denominator) override;
    QString clipTimecodeText() override;
    int clipAudioSampleRate() override;

private:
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
