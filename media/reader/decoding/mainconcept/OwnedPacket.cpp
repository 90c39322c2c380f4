/*
 * Places the packet's bytes at an aligned offset inside one larger, zeroed block. When the size is
 * too large or no block can be made, the packet stays empty.
 */
#include "media/reader/decoding/mainconcept/OwnedPacket.h"

#include <QtCore/QtGlobal>

namespace Media {

namespace {
constexpr int ownedPacketMargin = 80;
}

OwnedPacket::OwnedPacket(int size)
{
    size = qMax(size, 0);
    if (size > INT_MAX - ownedPacketMargin)
        return;
    m_block = Mem::Block::create(qint64(size) + ownedPacketMargin);
    if (!m_block)
        return;
    Mem::Section whole(m_block);
    whole.zero();
    // An address 8 past a multiple of 16 skips 8 bytes, an aligned one none. At most 15 are
    // skipped, which leaves at least 65 zero bytes behind the data.
    const int skip = int((16 - reinterpret_cast<quintptr>(m_block->data()) % 16) % 16);
    m_data = whole.subSection(skip, size);
}

OwnedPacket::~OwnedPacket() = default;

Mem::Section OwnedPacket::data() const
{
    return m_data;
}

} // namespace Media
