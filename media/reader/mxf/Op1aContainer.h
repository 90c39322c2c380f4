#pragma once

#include "media/reader/mxf/MxfContainer.h"

namespace Media {

// OP1a and OP1b files (and files of no recognised pattern): one file interleaves all essence;
// streams are the components of an edit unit, told apart by their element keys.
class Op1aContainer : public MxfContainer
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
};

} // namespace Media
