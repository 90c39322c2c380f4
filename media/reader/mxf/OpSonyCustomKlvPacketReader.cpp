#include "media/reader/mxf/OpSonyCustomKlvPacketReader.h"

#include "media/reader/ReaderLogging.h"

namespace Mxf {

OpSonyCustomKlvPacketReader::OpSonyCustomKlvPacketReader(QIODevice* device, int frameCount, int chunkSize)
    : DumbKlvPacketReader(device, frameCount)
    , m_chunkSize(qMax(chunkSize, 1))
{
    const QList<Element>& first = firstFrameElements();
    const int components = first.size();
    m_elements = first;
    QList<Element> second;
    if (secondFrameStart() >= 0) {
        setFirstRead(false);
        file()->setCursor(secondFrameStart());
        for (Klv klv = nextEssenceKlv(); !klv.isNull() && second.size() < components; klv = nextEssenceKlv())
            second.append(qMakePair(klv.valueStart(), klv.valueLength()));
    }
    setFirstRead(true);
    if (components == 0 || second.size() < components)
        return;
    const qint64 chunks = (qint64(qMax(frameCount, 0)) + m_chunkSize - 1) / m_chunkSize;
    const qint64 fileSize = file()->size();
    // The chunk count comes from a duration in the file: a chunk is only listed when its elements
    // lie within the file, so a stride of 0 or less, or a duration beyond the file, lists no more.
    for (qint64 k = 1; k < chunks; ++k) {
        QList<Element> chunk;
        for (int c = 0; c < components; ++c) {
            const qint64 stride = second.at(c).first - first.at(c).first;
            const qint64 position = first.at(c).first + k * stride;
            if (stride <= 0 || position > fileSize - first.at(c).second)
                break;
            chunk.append(qMakePair(position, first.at(c).second));
        }
        if (chunk.size() < components) {
            qCWarning(Media::lcReader) << "Mxf::OpSonyCustomKlvPacketReader::OpSonyCustomKlvPacketReader: chunk" << k
                                       << "of" << chunks << "lies outside" << file()->parser()->sourceName();
            break;
        }
        m_elements += chunk;
    }
}

bool OpSonyCustomKlvPacketReader::ensureScanned(int component, int chunk)
{
    QList<QList<Element>>& table = frameTable();
    const int components = componentCount();
    if (table.isEmpty() && components > 0) {
        for (int i = 0; i + components <= m_elements.size(); i += components)
            table.append(m_elements.mid(i, components));
    }
    return chunk >= 0 && chunk < table.size() && component >= 0 && component < components;
}

QByteArray OpSonyCustomKlvPacketReader::packet(int component, int chunk)
{
    return ensureScanned(component, chunk) ? readElement(component, chunk) : QByteArray();
}

} // namespace Mxf
