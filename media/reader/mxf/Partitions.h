#pragma once

#include "media/reader/mxf/IndexTableSegment.h"
#include "media/reader/mxf/Partition.h"
#include "media/reader/mxf/PatternMode.h"

#include <memory>
#include <vector>

namespace Mxf {

class File;

// Every partition of one file in file order, the index table segments of all of them in
// edit-unit order, and where each essence-bearing partition's essence begins.
class Partitions
{
public:
    Partitions(File* file, PatternMode mode);
    ~Partitions();
    Partitions(const Partitions&) = delete;
    Partitions& operator=(const Partitions&) = delete;

    void setBuildIndex(bool build) { m_buildIndex = build; }
    bool buildsIndex() const { return m_buildIndex; }
    PatternMode mode() const { return m_mode; }
    void setForwardWalk(bool forward) { m_forwardWalk = forward; }
    // Finds the partitions; false when no partition can be found where the packs point.
    bool read();
    // Takes what an index needs (essence positions and index segments) from partitions that read()
    // found with the index built, in place of walking the file again; the partitions themselves are
    // not copied.
    void copyIndexFrom(const Partitions& walked);

    QList<Partition*> partitions() const;
    Partition* headerPartition() const;
    Partition* footerPartition() const;
    int essencePartitionCount() const { return m_essenceOffsets.size(); }
    qint64 essenceOffset(int i) const { return m_essenceOffsets.value(i); }
    qint64 bodyOffset(int i) const { return i >= 0 && i < m_essencePacks.size() ? m_essencePacks.at(i).bodyOffset : 0; }
    void addExtraEssenceOffset(int n);
    const QList<IndexTableSegment>& indexSegments() const { return m_indexSegments; }
    qint64 totalIndexDuration() const { return m_totalIndexDuration; }
    qint64 clipWrappedEssenceLength() const { return m_clipWrappedEssenceLength; }
    qint64 indexOffset(int n) const;

private:
    qint64 lastPartitionFromRandomIndexPack();
    // Reads the partition at a position and records its segments and essence at the back or the
    // front of the lists; none when there is no partition there.
    std::unique_ptr<Partition> readPartition(qint64 position, bool atBack);
    void walkBackward(qint64 position);
    void walkForward(qint64 position);
    void addEssencePartition(const Partition& partition, bool atBack);
    void canAddSegmentAtFront(const QList<IndexTableSegment>& segments);
    void addSegmentsAtBack(const QList<IndexTableSegment>& segments);
    void addToTotalIndexDuration(qint64 duration);
    qint64 sonyShift() const { return m_mode == PatternMode::SonyCustom ? 8 : 0; }

    File* m_file;
    PatternMode m_mode;
    // The bytes before the header partition, outside the Sony pattern.
    qint64 m_runIn = 0;
    std::vector<std::unique_ptr<Partition>> m_partitions;
    QList<PartitionPack> m_essencePacks;
    QList<qint64> m_essenceOffsets;
    QList<IndexTableSegment> m_indexSegments;
    qint64 m_totalIndexDuration = 0;
    qint64 m_clipWrappedEssenceLength = 0;
    bool m_buildIndex = true;
    bool m_forwardWalk = false;
};

} // namespace Mxf
