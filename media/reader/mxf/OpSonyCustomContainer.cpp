#include "media/reader/mxf/OpSonyCustomContainer.h"

#include "media/reader/mxf/DetailsReader.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/MxfSonyCustomVideoStream.h"
#include "media/reader/mxf/OpSonyCustomAudioStream.h"
#include "media/reader/mxf/OpSonyCustomKlvPacketReader.h"

namespace Media {

std::unique_ptr<Mxf::Index> OpSonyCustomContainer::createIndex(Mxf::File* file)
{
    return std::make_unique<Mxf::Index>(file, Mxf::PatternMode::SonyCustom);
}

std::unique_ptr<Mxf::PacketReader> OpSonyCustomContainer::createDumbPacketReader(const Mxf::DetailsReader& details,
                                                                                 QIODevice* device)
{
    if (details.duration() <= 0)
        return nullptr;
    const bool ntsc = details.sampleRateNumerator() == 30000 && details.sampleRateDenominator() == 1001;
    return std::make_unique<Mxf::OpSonyCustomKlvPacketReader>(device, int(details.duration()), ntsc ? 60 : 50);
}

void OpSonyCustomContainer::initAudioStreams(const Mxf::DetailsReader& details)
{
    Mxf::PacketReader* reader = packetReader();
    const int count = reader ? reader->componentCount() : 0;
    for (int c = 0; c < count; ++c) {
        if (!Mxf::Key::isSoundElement(reader->componentKey(c)))
            continue;
        auto stream = std::make_unique<OpSonyCustomAudioStream>(
            reader, c, details.audioChannelCount(), details.audioSampleRate(), AudioEncoding::alaw(), encoding());
        stream->setOrigin(StreamOrigin(fileSet().primary(), c));
        addAudioStream(std::move(stream));
    }
}

// The chunked packets need the chunk-seeking stream; the plain one would read chunk f as frame f.
std::unique_ptr<MxfVideoStream> OpSonyCustomContainer::makeVideoStream(int component)
{
    return std::make_unique<MxfSonyCustomVideoStream>(packetReader(), component, encoding());
}

} // namespace Media
