#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/mxf/Op1aAudioStream.h"

namespace Media {

// A sound component of a Sony custom file: A-law audio whose packets are chunks of frames.
class OpSonyCustomAudioStream : public Op1aAudioStream
{
public:
    OpSonyCustomAudioStream(Mxf::PacketReader* reader, int component, int channels, int frequency,
                            const AudioEncoding& encoding, const Encoding& video);

    // Moves to the chunk that holds the frame.
    bool seek(int frame) override;
    int framesPerPacket() const { return m_framesPerPacket; }

private:
    Encoding m_video;
    int m_framesPerPacket;
};

} // namespace Media
