#pragma once

#include "media/reader/mxf/DumbKlvPacketReader.h"

namespace Mxf {

// The packet reader of the Sony custom pattern: its essence comes in chunks of a fixed number of
// frames, one element per component each, at a constant stride, so the chunks' positions follow
// from the first two. Packets are chunks: packet (c, k) is component c of chunk k.
class OpSonyCustomKlvPacketReader : public DumbKlvPacketReader
{
public:
    // `chunkSize` is the frames per chunk (50, or 60 at 30000/1001).
    OpSonyCustomKlvPacketReader(QIODevice* device, int frameCount, int chunkSize);

    bool ensureScanned(int component, int chunk) override;
    QByteArray packet(int component, int chunk) override;
    int chunkSize() const { return m_chunkSize; }

private:
    int m_chunkSize;
    // The computed elements of every chunk, chunk by chunk, component by component.
    QList<Element> m_elements;
};

} // namespace Mxf
