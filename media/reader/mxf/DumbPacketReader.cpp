/*
 * Finds a frame by arithmetic alone, so frames can be read in any order without a scan. packet()
 * takes its upper bound from frameCount() and seeks before each read, so it doesn't depend on
 * where an earlier read left the borrowed device. A frame out of range, a failed seek and a short
 * read all give an empty array, never part of a frame.
 */
#include "media/reader/mxf/DumbPacketReader.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QIODevice>

namespace Mxf {

DumbPacketReader::DumbPacketReader(QIODevice* device, qint64 start, qint64 length, int frameSize)
    : m_device(device)
    , m_start(start)
    , m_length(length)
    , m_frameSize(frameSize)
{
    if (m_frameSize > 0 && m_length % m_frameSize != 0)
        qCWarning(Media::lcReader) << "Mxf::DumbPacketReader::DumbPacketReader: frame size" << m_frameSize
                                   << "does not divide the essence length" << m_length << "in"
                                   << Parser::deviceName(m_device) << "at" << m_start;
}

int DumbPacketReader::frameCount()
{
    if (m_frameSize <= 0 || m_length <= 0)
        return 0;
    // Only whole frames count: a length of 1050 with frames of 100 bytes gives 10, and the last 50
    // bytes are not served.
    return int(qMin<qint64>(m_length / m_frameSize, std::numeric_limits<int>::max()));
}

Key DumbPacketReader::componentKey(int)
{
    qCWarning(Media::lcReader) << "Mxf::DumbPacketReader::componentKey: no element keys in the clip-wrapped essence of"
                               << Parser::deviceName(m_device) << "at" << m_start;
    return Key();
}

QByteArray DumbPacketReader::packet(int, int frame)
{
    // Frames past the essence would read whatever follows it in the file.
    if (frame < 0 || frame >= frameCount())
        return QByteArray();
    // Widened before the multiplication: frame 3000 of 1000000 bytes each lies 3000000000 bytes
    // in, more than an int holds.
    const qint64 position = m_start + qint64(frame) * m_frameSize;
    if (!m_device->seek(position)) {
        qCWarning(Media::lcReader) << "Mxf::DumbPacketReader::packet: failed to seek in" << Parser::deviceName(m_device)
                                   << "to" << position << "for frame" << frame;
        return QByteArray();
    }
    const QByteArray bytes = m_device->read(m_frameSize);
    if (bytes.size() != m_frameSize) {
        qCWarning(Media::lcReader) << "Mxf::DumbPacketReader::packet: failed to read" << m_frameSize << "bytes of"
                                   << Parser::deviceName(m_device) << "at" << position << "for frame" << frame;
        return QByteArray();
    }
    return bytes;
}

} // namespace Mxf
