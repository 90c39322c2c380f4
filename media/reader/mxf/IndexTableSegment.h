#pragma once

#include "media/reader/mxf/LocalSet.h"
#include "media/reader/mxf/ParserValues.h"

namespace Mxf {

// One index table segment as read. A plain value.
class IndexTableSegment
{
public:
    IndexTableSegment() = default;
    explicit IndexTableSegment(const LocalSet& set);

    qint32 editRateNumerator() const { return m_editRateNumerator; }
    qint32 editRateDenominator() const { return m_editRateDenominator; }
    qint64 indexStartPosition() const { return m_indexStartPosition; }
    qint64 indexDuration() const { return m_indexDuration; }
    qint32 editUnitByteCount() const { return m_editUnitByteCount; }
    qint32 indexSid() const { return m_indexSid; }
    qint32 bodySid() const { return m_bodySid; }
    const QList<DeltaEntry>& deltaEntries() const { return m_deltaEntries; }
    const QVector<IndexEntry>& indexEntries() const { return m_indexEntries; }
    // The offset of a slice of entry `entry`: 0 for slice 0, else the stored one; 0 when it is not
    // stored.
    qint64 sliceOffset(int entry, int slice) const;

private:
    qint32 m_editRateNumerator = 0;
    qint32 m_editRateDenominator = 0;
    qint64 m_indexStartPosition = 0;
    qint64 m_indexDuration = 0;
    qint32 m_editUnitByteCount = 0;
    qint32 m_indexSid = 0;
    qint32 m_bodySid = 0;
    QList<DeltaEntry> m_deltaEntries;
    QVector<IndexEntry> m_indexEntries;
    // Slices 1 and on of every entry, entry after entry.
    QVector<qint32> m_sliceOffsets;
    int m_sliceCount = 1;
};

} // namespace Mxf
