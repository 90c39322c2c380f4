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

private:
    Klv nextEssenceKlv();
    bool scanNext();

    int m_frameCount;
    bool m_firstRead = true;
    std::unique_ptr<File> m_file;
    QList<Key> m_keys;
    QList<QList<QPair<qint64, qint64>>> m_frames;
};
} // namespace Mxf
