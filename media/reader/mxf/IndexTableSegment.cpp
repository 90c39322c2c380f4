/*
 * Decodes one index table segment from a local set into plain values, and finds slice offsets in
 * the flat array that decoding filled.
 */
#include "media/reader/mxf/IndexTableSegment.h"

#include <tuple>

namespace Mxf {

IndexTableSegment::IndexTableSegment(const LocalSet& set)
    : m_indexStartPosition(checkedFileValue(set.int64Value(0x3f0c).value_or(0), MaximumEditUnits, "IndexStartPosition",
                                            set.range(0x3f0c).start()))
    , m_indexDuration(checkedFileValue(set.int64Value(0x3f0d).value_or(0), MaximumEditUnits, "IndexDuration",
                                       set.range(0x3f0d).start()))
    , m_editUnitByteCount(set.int32Value(0x3f05).value_or(0))
    , m_indexSid(set.int32Value(0x3f06).value_or(0))
    , m_bodySid(set.int32Value(0x3f07).value_or(0))
    , m_deltaEntries(set.deltaEntryArrayValue(0x3f09))
{
    std::tie(m_editRateNumerator, m_editRateDenominator) = set.rationalValue(0x3f0b);
    int largestSlice = 0;
    // Has to run before the entries are read, which need the slice count; without delta entries
    // the count is 1.
    for (const DeltaEntry& entry : m_deltaEntries)
        largestSlice = qMax(largestSlice, entry.slice);
    m_sliceCount = largestSlice + 1;
    m_indexEntries = set.indexEntryArrayValue(0x3f0a, m_sliceCount, &m_sliceOffsets);
}

qint64 IndexTableSegment::sliceOffset(int entry, int slice) const
{
    if (slice <= 0 || slice >= m_sliceCount || entry < 0)
        return 0;
    // Slice 0 takes no room, so with 3 slices each entry has 2 places: entry 2, slice 1 is at 2 *
    // 2 + 0 = 4.
    const qint64 at = qint64(entry) * (m_sliceCount - 1) + (slice - 1);
    return at < m_sliceOffsets.size() ? m_sliceOffsets.at(int(at)) : 0;
}

} // namespace Mxf
