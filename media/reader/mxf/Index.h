#pragma once

#include "media/reader/mxf/EditUnitLayout.h"
#include "media/reader/mxf/Parser.h"
#include "media/reader/mxf/Partitions.h"
#include "media/reader/mxf/PatternMode.h"

#include <memory>
#include <optional>

namespace Mxf {

class File;

// The edit units of an MXF essence as its index table segments give them: how many there are,
// where each element of each lies and how long it is, key frames and display offsets. Offsets
// are computed in 64 bits from the segments on demand.
class Index
{
public:
    Index(File* file, PatternMode mode);
    ~Index();
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;

    void setExternalDuration(int duration) { m_externalDuration = duration; }
    void setExtraEssenceOffset(int offset) { m_extraEssenceOffset = offset; }
    // Reads the index; `walked`, partitions of the same file and pattern that were read with the
    // index built (the details reader's), spares walking the file a second time.
    bool build(const Partitions* walked = nullptr);

    int frameCount() const { return m_frameCount; }
    // The edit units that hold an element of the component: frameCount() and, for sound, those
    // after the last one indexed where the sound runs past the pictures.
    int componentFrameCount(int component) const;
    int componentCount() const;
    std::optional<int> fixedPacketSize() const;
    // (stream offset, size); the size is -1 when the index does not give it.
    QPair<qint64, qint64> location(int component, int editUnit) const;
    QByteArray packet(int component, int editUnit);
    // packet() read into the room `room` gives: the byte count, or -1 where packet() is empty.
    int readPacket(int component, int editUnit, const ReadRoom& room);
    // The same bytes as a part of the parser's read block (Parser::readShared): their count, 0 when
    // they are longer than such a part may be (read them with readPacket), -1 where packet() is
    // empty.
    int readShared(int component, int editUnit, Mem::BlockPtr* block, int* offset);
    Key getComponentKey(int component);
    int displayOffset(int editUnit) const;
    // displayOffset() without its warning, absent where the index tells no display order: no entry
    // within ten edit units shows the edit unit, or none of them carries a temporal offset (writers
    // that leave them 0 under reordered pictures: GStreamer's MPEG-2, ffmpeg's H.264).
    std::optional<int> knownDisplayOffset(int editUnit) const;
    bool isKeyFrame(int editUnit) const;
    // The first `bytes` bytes of packet(), read alone; empty where packet() is.
    QByteArray packetStart(int component, int editUnit, int bytes);
    int editRateNumerator() const;
    int editRateDenominator() const;
    qint64 streamToFilePosition(qint64 streamOffset) const;
    const Partitions& partitions() const { return m_partitions; }

private:
    // Where packet() lies in the file; absent where packet() is empty.
    std::optional<FileRange> packetRange(int component, int editUnit);
    bool isConstantSize() const;
    qint64 editUnitByteCountOfFirst() const;
    qint64 segmentDuration(int segment) const;
    QPair<int, qint64> locateEditUnit(qint64 editUnit) const;
    IndexEntry entry(int editUnit) const;
    // Where entry() lies: its segment and place in the segment's entries, and whether the entries
    // are stored twice over; false where entry() is empty.
    bool findEntry(int editUnit, int* segment, int* position, bool* doubled) const;
    qint64 entryOffset(int component, int editUnit) const;
    int frameCountRule() const;
    // Segments that each start at or after the end of the one before, with a gap somewhere, within
    // the external duration: a sparse index, whose segments hold the edit units from their start
    // positions on.
    bool segmentsLeaveGaps() const;
    void detectClipWrapping();
    void findElementsByKey();
    // Walks the edit units after the last one indexed while they hold sound alone (a keyed layout).
    void findTrailingSound();
    // Where the element of the component lies in the file in such an edit unit; -1 where it does not.
    qint64 trailingElement(int component, int editUnit) const;
    // The stream offset of a keyed layout's element in the edit unit at `editUnitOffset`; -1 when the
    // edit unit holds no element of its key.
    qint64 keyedElementOffset(int component, int editUnit, qint64 editUnitOffset) const;
    bool readsExactBytes() const { return m_mode == PatternMode::OpAtom || m_clipKey.has_value(); }
    qint64 clipWrappedEssenceLength() const;

    File* m_file;
    Partitions m_partitions;
    PatternMode m_mode;
    std::optional<int> m_externalDuration;
    std::optional<int> m_extraEssenceOffset;
    int m_frameCount = 0;
    // Set for a sparse index: the edit units between its segments lie nowhere it says.
    bool m_placedByStart = false;
    // The first edit unit a segment covers.
    int m_firstIndexed = 0;
    std::unique_ptr<EditUnitLayout> m_layout;
    // The layout when it is keyed (the same object); its elements are then found by walking each
    // edit unit's KLVs, the last walk kept for the other elements of the same edit unit.
    const KeyedEditUnitLayout* m_keyedLayout = nullptr;
    mutable qint64 m_walkedEditUnit = -1;
    mutable QVector<qint64> m_walkedOffsets;
    // The file positions of each component's element in each edit unit of sound alone after the
    // last one indexed (-1 where it holds none), a row of the components per edit unit, and each
    // component's count of edit units.
    QVector<qint64> m_trailing;
    QVector<int> m_trailingCounts;
    // Set when one KLV outside OP-Atom holds the edit units (clip wrapping): its key and length.
    std::optional<Key> m_clipKey;
    qint64 m_clipLength = 0;
};

} // namespace Mxf
