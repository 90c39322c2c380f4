#include "media/reader/rawfolder/RawVideoStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/AbstractPacket.h"

namespace Media {

namespace {

constexpr int RawPacketLimit = 20;

} // namespace

RawStream::RawStream(const QDir& dir)
    : m_dir(dir)
{
    m_packets.setPacketLimit(RawPacketLimit);
}

RawStream::~RawStream() = default;

Mem::Section RawStream::getData()
{
    while (!m_packets.hasUnconsumed()) {
        if (m_next >= m_dir.frameCount())
            return {};
        std::unique_ptr<AbstractPacket> packet = m_dir.frame(m_next);
        if (!packet)
            return {};
        ++m_next;
        m_packets.add(packet.release());
    }
    return m_packets.currentData();
}

bool RawStream::seek(int frame)
{
    if (frame < 0 || frame >= frameCount()) {
        qCWarning(lcReader) << "RawStream: seek to non-existent position" << frame << "of" << frameCount();
        return false;
    }
    m_next = frame;
    // Packets held belong to the old position; packet numbers follow frame numbers.
    m_packets.reset(frame);
    return true;
}

RawVideoStream::RawVideoStream(const QDir& dir)
    : RawStream(dir)
{}

RawVideoStream::~RawVideoStream() = default;

} // namespace Media
