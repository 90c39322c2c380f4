#pragma once

namespace Media {

class AbstractPacket;

// Where a packet buffer hands the packets it frees, so that their memory serves the next packets.
class PacketRecycler
{
public:
    virtual ~PacketRecycler();
    // Takes a freed packet; false when it is not kept, and the caller deletes it.
    virtual bool recycle(AbstractPacket* packet) = 0;
};

} // namespace Media
