#pragma once

#include "media/reader/mxf/File.h"
#include "media/reader/mxf/PacketReader.h"

#include <QtCore/QList>
#include <QtCore/QPair>

#include <memory>

class QIODevice;

namespace Mxf {

// Reads frame-wrapped KLV essence without an index: learns the element keys of the first edit
// unit, then scans forward as frames are asked for, in order. The device stays its owner's.
class DumbKlvPacketReader : public PacketReader
{
public:
    DumbKlvPacketReader(QIODevice* device, int frameCount);

    int componentCount() override { return m_keys.size(); }
    int frameCount() override { return m_frameCount; }
    std::optional<int> fixedPacketSize() override { return std::nullopt; }
    Key componentKey(int component) override { return m_keys.value(component); }
    QByteArray packet(int component, int frame) override;
    virtual bool ensureScanned(int component, int frame);

protected:
    using Element = QPair<qint64, qint64>;

    Klv nextEssenceKlv();
    // Reads component c of an entry of the frame table, which the caller made sure exists.
    QByteArray readElement(int component, int frame);
    File* file() const { return m_file.get(); }
    void setFirstRead(bool first) { m_firstRead = first; }
    // The (value position, value length) of each element of the first frame, in component order.
    const QList<Element>& firstFrameElements() const { return m_firstFrame; }
    // The key position of the first element of the second frame; -1 when the file has one frame.
    qint64 secondFrameStart() const { return m_secondFrameStart; }
    QList<QList<Element>>& frameTable() { return m_frames; }

private:
    bool scanNext();

    int m_frameCount;
    bool m_firstRead = true;
    std::unique_ptr<File> m_file;
    QList<Key> m_keys;
    QList<Element> m_firstFrame;
    qint64 m_secondFrameStart = -1;
    QList<QList<Element>> m_frames;
};
} // namespace Mxf
