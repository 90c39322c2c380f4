#pragma once

#include "media/reader/mxf/Key.h"

#include <QtCore/QList>
#include <QtCore/QPair>

namespace Mxf {

// The largest edit unit position or count read from an index: frames are counted in an int.
constexpr qint64 MaximumEditUnits = 0x7fffffff;
// The largest byte position read from a partition pack or an index: 256 TiB, far beyond any file,
// and small enough that sums of a few of them stay in range.
constexpr qint64 MaximumByteOffset = qint64(1) << 48;

// A value read from a file, range-checked: out of [0, maximum] it reads as 0, with a warning
// naming the field and where it was read.
qint64 checkedFileValue(qint64 value, qint64 maximum, const char* field, qint64 at);

// One entry of an index entry array; its slice offsets are kept beside the entries, by the segment
// (a long index holds thousands of entries: no allocation of their own).
struct IndexEntry
{
    int temporalOffset = 0;
    int keyFrameOffset = 0;
    quint8 flags = 0;
    qint64 streamOffset = 0;

    // Entries stored twice over give offsets counted in doubled units; halves them when it can.
    void adjustForDoubledEntries();
};

// One entry of a delta entry array.
struct DeltaEntry
{
    int posTableIndex = 0;
    int slice = 0;
    qint32 elementDelta = 0;
};

// The fixed fields of a partition pack, with the size of the whole pack KLV.
struct PartitionPack
{
    quint16 majorVersion = 0;
    quint16 minorVersion = 0;
    qint32 kagSize = 0;
    qint64 thisPartition = 0;
    qint64 previousPartition = 0;
    qint64 footerPartition = 0;
    qint64 headerByteCount = 0;
    qint64 indexByteCount = 0;
    qint32 indexSid = 0;
    qint64 bodyOffset = 0;
    qint32 bodySid = 0;
    qint32 packSize = 0;
    // The essence container labels of the batch after the operational pattern.
    QList<Key> essenceContainers;
};

// (body SID, byte offset) pairs of the random index pack.
using RandomIndexEntries = QList<QPair<qint32, qint64>>;

} // namespace Mxf
