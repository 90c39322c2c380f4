#pragma once

#include "media/reader/mxf/PacketReader.h"

class QIODevice;

namespace Mxf {

// Cuts one clip-wrapped essence value into frames of a fixed size.
class DumbPacketReader : public PacketReader
{
public:
    DumbPacketReader(QIODevice* device, qint64 start, qint64 length, int frameSize);

    int componentCount() override { return 1; }
    int frameCount() override;
    std::optional<int> fixedPacketSize() override { return m_frameSize; }
    Key componentKey(int component) override;
    QByteArray packet(int component, int frame) override;

private:
    QIODevice* m_device;
    qint64 m_start;
    qint64 m_length;
    int m_frameSize;
};

} // namespace Mxf
