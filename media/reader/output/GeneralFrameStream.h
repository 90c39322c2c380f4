#pragma once

#include "media/reader/output/GeneralFrameStreamBase.h"

namespace Media {

class PictureStream;
class UncompressedAudioStream;

// The frames of a general reader with video: pictures from its picture stream, audio from its
// out-audio stream.
class GeneralFrameStream : public GeneralFrameStreamBase
{
public:
    // `reader` owns this stream; its picture stream exists and its out-audio stream, when it has
    // one, too.
    explicit GeneralFrameStream(GeneralReader* reader);
    ~GeneralFrameStream() override;

    // The frame number of the reader's start timecode.
    int startFrame() override;
    int frameCount() override;
    int pos() override;
    bool seek(int pos) override;
    FrameRate frameRate() override;
    Geometry geometry() override;
    // The video encoding's field order when it has one, else progressive.
    int dominance() override;
    AudioSpec rawDecodedAudioSpec() override;
    bool hasDataTracks() override;
    int gopStartToDecode(int pos) override;
    int gopStartAtOrAfter(int pos) override;
    DataKind dataKind() override;
    bool hasVariableFrameDurations() override;

private:
    PictureStream* m_pictures;
    UncompressedAudioStream* m_audio;
};

} // namespace Media
