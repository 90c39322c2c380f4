#pragma once

#include "media/reader/output/FrameStream.h"

namespace Media {

class GeneralReader;

// What the frame streams of a general reader answer alike: the reader's options, encodings and
// audio, forwarded.
class GeneralFrameStreamBase : public FrameStream
{
public:
    ~GeneralFrameStreamBase() override;

    Frame getFrame() override;
    std::optional<AspectRatio> displayAspectRatio() override;
    AudioSpec decodedAudioSpec() override;
    bool hasRawEssencePicture() override;
    int rawEssencePictureSize() override;
    bool reportedFlag() override;
    Encoding encoding() override;
    Encoding decodedEncoding() override;
    bool hasRawEssenceAudio() override;
    int rawEssenceAudioSize() override;
    bool rawDecodedAudio() override;
    AudioEncoding storedAudioEncoding() override;
    AudioEncoding deliveredAudioEncoding() override;

protected:
    // `reader` owns this stream.
    explicit GeneralFrameStreamBase(GeneralReader* reader);
    GeneralReader* reader() const { return m_reader; }

private:
    GeneralReader* m_reader;
};

} // namespace Media
