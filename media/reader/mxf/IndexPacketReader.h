/*
 * Adapts an Index to the PacketReader interface by forwarding to a pointer it is given.
 */
#pragma once

#include "media/reader/mxf/PacketReader.h"

namespace Mxf {

class Index;

// The packet reader of an indexed essence; the index stays its owner's.
class IndexPacketReader : public PacketReader
{
public:
    explicit IndexPacketReader(Index* index);

    int componentCount() override;
    int frameCount() override;
    int componentFrameCount(int component) override;
    std::optional<int> fixedPacketSize() override;
    Key componentKey(int component) override;
    QByteArray packet(int component, int frame) override;
    int readPacket(int component, int frame, const ReadRoom& room) override;
    int readShared(int component, int frame, Mem::BlockPtr* block, int* offset) override;
    // Constant, as this reader is built on an Index; IndexedMxfStream searches for key frames and
    // asks for display offsets only where this is true.
    bool hasIndex() override { return true; }
    int displayOffset(int frame) override;
    bool isKeyFrame(int frame) override;
    std::optional<int> knownDisplayOffset(int frame) override;
    QByteArray packetStart(int component, int frame, int bytes) override;

private:
    // Not deleted here, so the index must outlive this reader.
    Index* m_index;
};

} // namespace Mxf
