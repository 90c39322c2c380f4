#include "media/reader/mov/MovStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/ByteArrayPacket.h"

#include <QtCore/QIODevice>

#include <limits>

namespace Media {

MovStream::MovStream(QIODevice* device, Mov::Track* track)
    : m_device(device)
    , m_track(track)
{
    m_buffer.setPacketLimit(60);
}

MovStream::~MovStream() = default;

Mem::Section MovStream::fetchData()
{
    while (!m_buffer.hasUnconsumed()) {
        if (m_readIndex >= indexCount())
            return {};
        qint64 count = 0;
        const Binary::Section range = sampleRange(m_readIndex, &count);
        if (range.isNull())
            return {};
        std::unique_ptr<AbstractPacket> packet = readRange(range);
        if (!packet)
            return {};
        packet = transform(std::move(packet));
        if (!packet)
            return {};
        // A range that covers nothing would fetch the same one for ever.
        m_readIndex += qMax<qint64>(count, 1);
        m_buffer.add(packet.release());
    }
    return m_buffer.currentData();
}

std::unique_ptr<AbstractPacket> MovStream::readRange(const Binary::Section& range)
{
    // Samples of one chunk follow each other: only a jump needs a seek, which drops the read buffer.
    if (!m_device || (m_device->pos() != range.start() && !m_device->seek(range.start()))) {
        qCWarning(lcReader) << "MovStream: failed to seek to" << range.start();
        return nullptr;
    }
    // Sizes come from the file: allocate no more than the file holds after the offset. The size is
    // asked again only for a range past the last one known, as a file may still be growing.
    if (range.end() > m_knownSize)
        m_knownSize = m_device->size();
    const qint64 available = qMax<qint64>(0, m_knownSize - range.start());
    const Binary::Section held(range.start(), qMin(range.length(), available));
    QByteArray bytes(held.intSize(), Qt::Uninitialized);
    const qint64 read = m_device->read(bytes.data(), bytes.size());
    if (read < range.length()) {
        qCWarning(lcReader) << "MovStream: failed to read section" << range;
        bytes.resize(int(qMax<qint64>(read, 0)));
    }
    return std::make_unique<ByteArrayPacket>(bytes);
}

QByteArray MovStream::peekBytes(const Binary::Section& range, int count)
{
    if (range.isNull() || range.length() <= 0)
        return {};
    const std::unique_ptr<AbstractPacket> packet
        = readRange(Binary::Section(range.start(), qMin<qint64>(range.length(), count)));
    if (!packet)
        return {};
    // A copy: the section's bytes go with the packet.
    QByteArray bytes = packet->data().toByteArray();
    bytes.detach();
    return bytes;
}

bool MovStream::seekIndex(qint64 index, bool endAllowed)
{
    if (index < firstIndex() || index > indexCount() || (index == indexCount() && !endAllowed))
        return false;
    m_readIndex = index;
    // Packets are numbered from the index (a video frame's packet is asked for by its number) where
    // that leaves room for the packets after it; sound sample frames can run past what an int holds.
    constexpr qint64 room = std::numeric_limits<int>::max() / 2;
    m_buffer.reset(index >= -room && index <= room ? int(index) : 0);
    return true;
}

} // namespace Media
