#pragma once

#include "media/reader/audioonly/AudioOnlyContainer.h"
#include "media/stream/FileMetadata.h"

#include <memory>

class QIODevice;

namespace Wav {
class Format;
}

namespace Media {

class SingleBlockAudioStream;

// A WAV or Broadcast WAV file as one audio stream read straight from the file, with the texts of
// its "bext" and "iXML" chunks.
class WavContainer : public AudioOnlyContainer
{
public:
    explicit WavContainer(MediaFileSet fileSet);
    ~WavContainer() override;

    bool initialize() override;
    int audioStreamCount() override { return 1; }
    AudioStream* audioStream(int index) override;
    bool seekAudio(qint64 sample) override;

    QString clipName() override;
    QString tapeName() override;
    QString comment() override;
    QString scene() override;
    QString take() override;
    QString project() override;
    QDateTime creationDate() override { return {}; }
    QDateTime modificationDate() override { return {}; }

    // The catalogue encoding of a format; the unknown encoding, with a warning, for one that
    // cannot be played.
    static AudioEncoding encodingFor(const Wav::Format& format);

private:
    QString metadataText(FileMetadata::Text which) const;

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<SingleBlockAudioStream> m_stream;
    FileMetadata m_metadata;
};

} // namespace Media
