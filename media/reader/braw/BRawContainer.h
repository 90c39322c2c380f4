#pragma once

#include "media/reader/cameraclip/CameraClipContainer.h"

#include <memory>

namespace BRaw {
class Reader;
}

namespace Media {

// A Blackmagic RAW clip read through the SDK; its packets hold decoded pictures and PCM.
class BRawContainer : public CameraClipContainer
{
public:
    explicit BRawContainer(MediaFileSet fileSet);
    ~BRawContainer() override;

    // False when the SDK is missing or the clip does not open.
    bool initialize() override;

    // The clip number names both the clip and its tape.
    QString clipName() override;
    QString tapeName() override { return clipName(); }
    QString comment() override { return {}; }
    QString scene() override;
    QString take() override;
    QString project() override { return {}; }
    QDateTime creationDate() override;
    QDateTime modificationDate() override { return creationDate(); }
    // The frame size's ratio, 16:9 without one.
    std::optional<AspectRatio> displayAspectRatio() override;
    QVariantMap metadata() override;

protected:
    void clipFrameRate(int& numerator, int& denominator) override;
    QString clipTimecodeText() override;
    int clipAudioSampleRate() override;

private:
    std::unique_ptr<BRaw::Reader> m_reader;
};

} // namespace Media
