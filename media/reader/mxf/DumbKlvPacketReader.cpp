#include "media/reader/mxf/DumbKlvPacketReader.h"

#include <QtCore/QDebug>
#include <QtCore/QIODevice>

namespace Mxf {

DumbKlvPacketReader::DumbKlvPacketReader(QIODevice* device, int frameCount)
    : m_frameCount(qMax(frameCount, 0))
    , m_file(std::make_unique<File>(device))
{
    for (Klv klv = nextEssenceKlv(); !klv.isNull() && !m_keys.contains(klv.key()); klv = nextEssenceKlv())
        m_keys.append(klv.key());
    m_firstRead = true;
}

Klv DumbKlvPacketReader::nextEssenceKlv()
{
    while (true) {
        const Klv klv = m_firstRead ? m_file->firstKlv() : m_file->nextKlv();
        m_firstRead = false;
        if (klv.isNull() || Key::isEssenceElement(klv.key()))
            return klv;
    }
}

bool DumbKlvPacketReader::scanNext()
{
    const Klv klv = nextEssenceKlv();
    if (klv.isNull())
        return false;
    const int expected = m_frames.isEmpty() || m_frames.last().size() >= m_keys.size() ? 0 : m_frames.last().size();
    if (klv.key() != m_keys.value(expected)) {
        qWarning() << "DumbKlvPacketReader: key didn't match expected";
        return false;
    }
    if (expected == 0)
        m_frames.append(QList<QPair<qint64, qint64>>());
    m_frames.last().append(qMakePair(klv.valueStart(), klv.valueLength()));
    return true;
}

bool DumbKlvPacketReader::ensureScanned(int component, int frame)
{
    while (true) {
        if (frame < m_frames.size() && component < m_frames.at(frame).size())
            return true;
        if (!scanNext())
            return false;
    }
}

QByteArray DumbKlvPacketReader::packet(int component, int frame)
{
    if (frame < 0 || frame >= m_frameCount) {
        qWarning() << "DumbKlvPacketReader: bad frame num" << frame << "of" << m_frameCount;
        return QByteArray();
    }
    if (frame > m_frames.size()) {
        qWarning() << "DumbKlvPacketReader: can't seek ahead to" << component << frame;
        return QByteArray();
    }
    if (component < 0 || component >= m_keys.size() || !ensureScanned(component, frame))
        return QByteArray();
    const QPair<qint64, qint64> element = m_frames.at(frame).at(component);
    return m_file->readBytes(element.first, element.second);
}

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
