#pragma once

#include "media/reader/mxf/MxfContainer.h"

namespace Media {

// OP-Atom: the primary file holds the video alone; each audio file of the set is one stream.
class OpAtomContainer : public MxfContainer
{
public:
    using MxfContainer::MxfContainer;

protected:
    std::unique_ptr<Mxf::Index> createIndex(Mxf::File* file) override;
    std::unique_ptr<Mxf::PacketReader> createDumbPacketReader(const Mxf::DetailsReader& details,
                                                              QIODevice* device) override;
    void initVideoStreams(const Mxf::DetailsReader& details) override;
    void initAudioStreams(const Mxf::DetailsReader& details) override;
    void initDataStreams(const Mxf::DetailsReader& details) override;
    Mxf::Key elementKey(int component) override;
};

} // namespace Media
