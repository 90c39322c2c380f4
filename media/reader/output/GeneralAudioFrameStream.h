#pragma once

#include "media/reader/output/GeneralFrameStreamBase.h"

namespace Media {

// The frames of a reader read for their audio alone: each getAudio() is the out-audio of one frame
// at the frame rate its owner stores.
class GeneralAudioFrameStream : public GeneralFrameStreamBase
{
public:
    // `reader` owns this stream.
    explicit GeneralAudioFrameStream(GeneralReader* reader);
    ~GeneralAudioFrameStream() override;

    void setFrameRate(const FrameRate& rate) { m_frameRate = rate; }

    int startFrame() override { return 0; }
    int frameCount() override { return -1; }
    int pos() override { return -1; }
    // Seeks the audio to a sample; false without audio.
    bool seek(int pos) override;
    InterleavedAudio getAudio() override;
    FrameRate frameRate() override { return m_frameRate; }
    Geometry geometry() override { return {}; }
    int dominance() override { return 1; }
    // The decoded spec: these frames carry no raw decoded audio.
    AudioSpec rawDecodedAudioSpec() override { return decodedAudioSpec(); }
    bool hasDataTracks() override { return false; }
    int gopStartToDecode(int pos) override { return pos; }
    int gopStartAtOrAfter(int pos) override { return pos; }
    DataKind dataKind() override { return {}; }

private:
    FrameRate m_frameRate;
};

} // namespace Media
