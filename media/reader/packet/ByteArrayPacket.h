#pragma once

#include "media/reader/packet/AbstractPacket.h"

#include <QtCore/QByteArray>

namespace Media {

// A packet over the bytes of a QByteArray, which it keeps.
class ByteArrayPacket : public AbstractPacket
{
public:
    explicit ByteArrayPacket(QByteArray bytes);
    ~ByteArrayPacket() override;

    Mem::Section data() const override;

    // For a PacketPool: drops the bytes' block (sections of them fail from here on) and keeps the
    // array's memory.
    void recycle();
    // Room for the next packet's `size` bytes in the kept memory, which the caller fills; the
    // packet lends them out from here on. Null for a negative size.
    uchar* refill(int size);

private:
    QByteArray m_bytes;
    Mem::BlockPtr m_block;
};

} // namespace Media
