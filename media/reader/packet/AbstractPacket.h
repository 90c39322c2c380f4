#pragma once

#include "core/mem/Section.h"

namespace Media {

// One compressed packet: an encoded frame, a block of audio or a chunk of a byte stream. It owns
// its bytes and lends them out as sections that hold them weakly, so a section read after the
// packet is gone fails instead of reading freed memory.
class AbstractPacket
{
public:
    AbstractPacket() = default;
    virtual ~AbstractPacket();
    AbstractPacket(const AbstractPacket&) = delete;
    AbstractPacket& operator=(const AbstractPacket&) = delete;

    // The packet's bytes.
    virtual Mem::Section data() const = 0;
    // Their count, without making a section.
    virtual int size() const { return data().length(); }
};

} // namespace Media
