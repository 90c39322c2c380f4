#include "media/reader/mxf/DumbPacketReader.h"

#include <QtCore/QDebug>
#include <QtCore/QIODevice>

namespace Mxf {

DumbPacketReader::DumbPacketReader(QIODevice* device, qint64 start, qint64 length, int frameSize)
    : m_device(device)
    , m_start(start)
    , m_length(length)
    , m_frameSize(frameSize)
{
    if (m_frameSize > 0 && m_length % m_frameSize != 0)
        qWarning() << "Mxf::DumbPacketReader: frame size does not divide length";
}

int DumbPacketReader::frameCount()
{
    if (m_frameSize <= 0 || m_length <= 0)
        return 0;
    return int(qMin<qint64>(m_length / m_frameSize, std::numeric_limits<int>::max()));
}

Key DumbPacketReader::componentKey(int)
{
    qWarning() << "DumbPacketReader::componentKey called";
    return Key();
}

QByteArray DumbPacketReader::packet(int, int frame)
{
    // Frames past the essence would read whatever follows it in the file.
    if (frame < 0 || frame >= frameCount())
        return QByteArray();
    const qint64 position = m_start + qint64(frame) * m_frameSize;
    if (!m_device->seek(position)) {
        qWarning() << "Mxf::DumbPacketReader: failed to seek to" << position;
        return QByteArray();
    }
    const QByteArray bytes = m_device->read(m_frameSize);
    if (bytes.size() != m_frameSize) {
        qWarning() << "Mxf::DumbPacketReader: failed to read" << m_frameSize << "bytes at" << position;
        return QByteArray();
    }
    return bytes;
}

} // namespace Mxf
