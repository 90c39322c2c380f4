#pragma once

#include "media/reader/mxf/Op1aContainer.h"

namespace Media {

// The Sony custom pattern: interleaved like OP1a, but its essence comes in chunks of frames that
// are always found by scanning, and its sound is A-law.
class OpSonyCustomContainer : public Op1aContainer
{
public:
    using Op1aContainer::Op1aContainer;

protected:
    std::unique_ptr<Mxf::Index> createIndex(Mxf::File* file) override;
    std::unique_ptr<Mxf::PacketReader> createDumbPacketReader(const Mxf::DetailsReader& details,
                                                              QIODevice* device) override;
    void initAudioStreams(const Mxf::DetailsReader& details) override;
    std::unique_ptr<MxfVideoStream> makeVideoStream(int component) override;
};

} // namespace Media
