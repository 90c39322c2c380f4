/*
 * Serves packets from a table of element positions that grows as requests need it. The constructor
 * walks the first frame to fix the component order, then sends the walk back to the start.
 * packet() checks the request, ensureScanned() calls scanNext() until the element is in the table,
 * and readElement() fetches its bytes. The walk only goes forward, but elements already in the
 * table can be asked for again.
 */
#include "media/reader/mxf/DumbKlvPacketReader.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QIODevice>

namespace Mxf {

DumbKlvPacketReader::DumbKlvPacketReader(QIODevice* device, int frameCount)
    : m_frameCount(qMax(frameCount, 0))
    , m_file(std::make_unique<File>(device))
{
    // Any repeated key ends the first frame: keys A, B, C, A give three components and a second
    // frame that starts at the second A.
    for (Klv klv = nextEssenceKlv(); !klv.isNull(); klv = nextEssenceKlv()) {
        if (m_keys.contains(klv.key())) {
            m_secondFrameStart = klv.keyOffset();
            break;
        }
        m_keys.append(klv.key());
        m_firstFrame.append(qMakePair(klv.valueStart(), klv.valueLength()));
    }
    // The next scan starts again at the file's first KLV; without this, frame 0 would be missing
    // from the table.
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
    // The place to fill next: with three keys, a last frame holding two elements expects component
    // 2, and a full one expects 0, which opens a new frame.
    const int expected = m_frames.isEmpty() || m_frames.last().size() >= m_keys.size() ? 0 : m_frames.last().size();
    if (klv.key() != m_keys.value(expected)) {
        qCWarning(Media::lcReader) << "Mxf::DumbKlvPacketReader::scanNext: key" << klv.key() << "where component"
                                   << expected << "was expected in" << m_file->parser()->sourceName() << "at"
                                   << klv.keyOffset();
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
        qCWarning(Media::lcReader) << "Mxf::DumbKlvPacketReader::packet: no frame" << frame << "of" << m_frameCount
                                   << "in" << m_file->parser()->sourceName();
        return QByteArray();
    }
    // A frame equal to the table's size passes, being the next to scan: with frames 0 to 4 in the
    // table, 5 is scanned on demand and 6 is refused.
    if (frame > m_frames.size()) {
        qCWarning(Media::lcReader) << "Mxf::DumbKlvPacketReader::packet: can't seek ahead to component" << component
                                   << "of frame" << frame << "in" << m_file->parser()->sourceName();
        return QByteArray();
    }
    if (component < 0 || component >= m_keys.size() || !ensureScanned(component, frame))
        return QByteArray();
    return readElement(component, frame);
}

QByteArray DumbKlvPacketReader::readElement(int component, int frame)
{
    const Element element = m_frames.at(frame).at(component);
    return m_file->readBytes(element.first, element.second);
}

} // namespace Mxf
