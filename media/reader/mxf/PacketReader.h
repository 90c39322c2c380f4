#pragma once

#include "media/reader/mxf/Key.h"
#include "media/reader/mxf/Parser.h"

#include <QtCore/QByteArray>

#include <optional>

namespace Mxf {

// Gives the bytes of component c of frame f of an MXF essence, whatever stands behind it (an
// index table or a scan of the file).
class PacketReader
{
public:
    PacketReader() = default;
    virtual ~PacketReader();
    PacketReader(const PacketReader&) = delete;
    PacketReader& operator=(const PacketReader&) = delete;

    virtual int componentCount() = 0;
    virtual int frameCount() = 0;
    // The edit units that hold an element of the component, which may run past frameCount() where
    // a sound runs past the pictures.
    virtual int componentFrameCount(int) { return frameCount(); }
    // The size of every packet when it is constant.
    virtual std::optional<int> fixedPacketSize() = 0;
    // The essence element key of a component, or the null key.
    virtual Key componentKey(int component) = 0;
    // Empty for a frame outside [0, frameCount()) and on any read failure.
    virtual QByteArray packet(int component, int frame) = 0;
    // The same bytes read into the room `room` gives for them: their count, or -1 where packet()
    // would be empty. The base copies packet(); readers that know where a packet lies read it there.
    virtual int readPacket(int component, int frame, const ReadRoom& room);
    // The same bytes without a copy, as a part of a block the reader read them into: their count,
    // with the block and where in it they start; 0 when the reader does not hand this packet out
    // so (read it with readPacket), -1 where packet() would be empty. The base hands out none.
    virtual int readShared(int component, int frame, Mem::BlockPtr* block, int* offset);
    // Whether displayOffset() and isKeyFrame() may be asked.
    virtual bool hasIndex() { return false; }
    // Answered by readers with an index; the base gives 0 and false with a warning.
    virtual int displayOffset(int frame);
    virtual bool isKeyFrame(int frame);
    // The display offset where the reader knows it exactly, quietly absent where it does not.
    virtual std::optional<int> knownDisplayOffset(int) { return std::nullopt; }
    // The first `bytes` bytes of packet(); the base cuts them from the whole packet.
    virtual QByteArray packetStart(int component, int frame, int bytes);
};

} // namespace Mxf
