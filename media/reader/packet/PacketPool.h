#pragma once

#include "media/reader/packet/PacketRecycler.h"

#include <memory>
#include <vector>

namespace Media {

// The freed packets of one container, kept to be filled again. Streams hold tens of recent packets
// and free the oldest as they read on: the next packet takes the memory and records the oldest
// left instead of the heap's. A kept packet has dropped its bytes' block first, so a section of its
// old bytes fails as one of a deleted packet does.
//
// A packet type pooled here has recycle(), which drops the block and keeps what memory can serve
// the next packet. Used on the thread of its container, like the packet buffers it serves.
template <typename Packet> class PacketPool : public PacketRecycler
{
public:
    // Keeps at most `keep` freed packets; more are deleted.
    explicit PacketPool(int keep = 64)
        : m_keep(size_t(keep > 0 ? keep : 0))
    {}

    // The packet freed last (its memory the warmest), to be filled again; null when none is kept.
    std::unique_ptr<Packet> take()
    {
        if (m_free.empty())
            return nullptr;
        std::unique_ptr<Packet> packet = std::move(m_free.back());
        m_free.pop_back();
        return packet;
    }

    bool recycle(AbstractPacket* packet) override
    {
        auto* pooled = dynamic_cast<Packet*>(packet);
        if (!pooled || m_free.size() >= m_keep)
            return false;
        pooled->recycle();
        m_free.emplace_back(pooled);
        return true;
    }

    int freeCount() const { return int(m_free.size()); }

private:
    size_t m_keep;
    std::vector<std::unique_ptr<Packet>> m_free;
};

} // namespace Media
