#pragma once

#include "media/reader/packet/AbstractPacket.h"

#include <memory>

namespace Media {

// Turns each packet a stream fetches into the one it delivers; `index` is the packet's sample index.
class PacketTransformer
{
public:
    PacketTransformer() = default;
    virtual ~PacketTransformer();
    PacketTransformer(const PacketTransformer&) = delete;
    PacketTransformer& operator=(const PacketTransformer&) = delete;

    virtual std::unique_ptr<AbstractPacket> transform(int index, std::unique_ptr<AbstractPacket> packet) = 0;
};

// Delivers every packet as it is.
class NullPacketTransformer : public PacketTransformer
{
public:
    std::unique_ptr<AbstractPacket> transform(int, std::unique_ptr<AbstractPacket> packet) override { return packet; }
};

} // namespace Media
