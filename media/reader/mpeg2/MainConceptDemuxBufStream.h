#pragma once

#include "media/reader/mpeg2/MainConceptBufStreamBase.h"

#include <QtCore/QtGlobal>

#include <memory>

namespace Media {

class AbstractPacket;
class PooledPacket;
template <typename Packet> class PacketPool;

// The buffer stream the demultiplexer writes one elementary stream into: it copies each sample's
// bytes and hands them, with the time and GOP-start mark the sample information carries, to its
// user as one packet. The packets are pooled ones, taken from the user's pool when it has one, so
// that reading on allocates nothing per sample.
class MainConceptDemuxBufStream : public MainConceptBufStreamBase
{
public:
    class User
    {
    public:
        virtual ~User();
        // One complete sample; the user owns the packet.
        virtual void onSample(AbstractPacket* packet, qint64 time, bool gopStart) = 0;
    };

    explicit MainConceptDemuxBufStream(User* user);
    ~MainConceptDemuxBufStream() override;

    // Where the packets come from: freed ones kept to be filled again.
    void setPacketPool(std::shared_ptr<PacketPool<PooledPacket>> pool);

protected:
    uint32_t copyBytes(uint8_t* data, uint32_t bytes) override;
    uint32_t chunkSize() override;
    uint32_t auxInfo(uint32_t offset, uint32_t infoId, void* info, uint32_t infoBytes) override;

private:
    User* m_user;
    std::shared_ptr<PacketPool<PooledPacket>> m_pool;
    std::unique_ptr<PooledPacket> m_pending;
};

} // namespace Media
