#pragma once

#include "media/reader/packet/AbstractPacket.h"

#include <memory>

struct AVPacket;

namespace Media {

// A packet that libavformat read: it owns the AVPacket and lends out its bytes.
//
// Small packets (compressed audio, pictures of low-rate video) are copied into memory the packet
// keeps across refills and libavformat's buffer is released at once: libavformat then reuses the
// buffer it just freed for the next packet, as a plain read loop does, instead of carving a new
// one around the packets streams hold. Large packets lend out libavformat's buffer itself, where a
// copy would cost more than the allocation it saves.
class AvFormatPacket : public AbstractPacket
{
public:
    // Takes the packet that av_read_frame filled; null is an empty packet.
    explicit AvFormatPacket(AVPacket* packet);
    ~AvFormatPacket() override;

    Mem::Section data() const override;
    int size() const override;
    // The record: timing, flags, position and stream. Its data is null once the bytes were copied.
    const AVPacket* avPacket() const { return m_packet; }

    // For a PacketPool: drops the bytes' block (sections of them fail from here on) and hands the
    // bytes back to libavformat, keeping the record and the copy memory.
    void recycle();
    // The blank record for av_read_frame to fill again; null when there is none.
    AVPacket* record() { return m_packet; }
    // After the record was filled: the packet lends out its new bytes.
    void bind();

    // Packets up to this size are copied into the packet's own memory.
    static constexpr int CopiedBytes = 16 << 10;

private:
    AVPacket* m_packet;
    Mem::BlockPtr m_block;
    std::unique_ptr<unsigned char[]> m_copy;
    int m_copyCapacity = 0;
};

} // namespace Media
