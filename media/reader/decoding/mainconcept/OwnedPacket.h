#pragma once

#include "media/reader/packet/AbstractPacket.h"

namespace Media {

// A compressed packet that owns its bytes: 16-byte aligned in a block of n + 80 bytes, every byte
// around the data zero, so decoders that read ahead find zeros.
class OwnedPacket : public AbstractPacket
{
public:
    // A packet of `size` bytes to fill through data(); a negative size gives an empty packet.
    explicit OwnedPacket(int size);
    ~OwnedPacket() override;

    // Writable bytes of the packet.
    Mem::Section data() const override;
    Mem::Section section() const { return m_data; }

private:
    Mem::BlockPtr m_block;
    Mem::Section m_data;
};

} // namespace Media
