#pragma once

#include "media/reader/audioonly/AudioOnlyContainer.h"

#include <memory>

class QIODevice;

namespace Aiff {
class Common;
}

namespace Media {

class SingleBlockAudioStream;

// An AIFF or AIFF-C file as one audio stream read straight from the file.
class AiffContainer : public AudioOnlyContainer
{
public:
    explicit AiffContainer(MediaFileSet fileSet);
    ~AiffContainer() override;

    bool initialize() override;
    int audioStreamCount() override { return 1; }
    AudioStream* audioStream(int index) override;
    bool seekAudio(qint64 sample) override;

    QString clipName() override { return {}; }
    QString tapeName() override { return {}; }
    QString comment() override { return {}; }
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }

    // The catalogue encoding of a COMM chunk's format; the unknown encoding, with a warning, for
    // one that cannot be played.
    static AudioEncoding encodingFor(const Aiff::Common& common);

private:
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<SingleBlockAudioStream> m_stream;
};

} // namespace Media
