/*
 * Finds the partitions of a file and joins their index segments and essence positions into lists
 * that run in file order. read() picks a starting partition and a direction: backward along the
 * previous-partition links, or forward by scanning KLVs. Both walks go through readPartition(),
 * which adds at the front or the back to suit the direction. The essence packs and essence offsets
 * are parallel lists, so they must change together.
 */
#include "media/reader/mxf/Partitions.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/OwnedList.h"

namespace Mxf {

Partitions::Partitions(File* file, PatternMode mode)
    : m_file(file)
    , m_mode(mode)
{}

Partitions::~Partitions() = default;

bool Partitions::read()
{
    const Klv first = m_file->firstKlv();
    // Positions in partition packs and the random index pack count from the header partition, so
    // a run-in before it moves every one; the Sony pattern's fixed shift stands for its run-in.
    m_runIn = m_mode == PatternMode::SonyCustom ? 0 : qMax<qint64>(first.keyOffset(), 0);
    // A forced forward walk needs no footer and reports success even when it reads no partition.
    if (m_forwardWalk) {
        walkForward(m_runIn);
        return true;
    }
    qint64 footer = 0;
    if (Key::isHeaderPartition(first.key()))
        footer = first.partitionPack().footerPartition;
    else
        qCWarning(Media::lcReader) << "Mxf::Partitions::read: failed to find header in" << m_file->sourceName() << "at"
                                   << first.keyOffset();
    footer += sonyShift();
    // Zero means that the header names no footer, so the random index pack is asked. If that has
    // no answer either, the position stays 0 and, with the run-in added, means the header itself.
    if (footer == 0)
        footer = lastPartitionFromRandomIndexPack();
    // Added only after the test for zero, which a run-in would hide. With a run-in of 100, a
    // footer given as 5000 is looked up at 5100.
    footer += m_runIn;
    const Klv at = m_file->klvAt(footer);
    const bool atHeader = footer == m_runIn;
    const bool usable = atHeader ? Key::isHeaderPartition(at.key())
                                 : Key::isFooterPartition(at.key()) || Key::isBodyPartition(at.key());
    if (!usable) {
        qCWarning(Media::lcReader) << "Mxf::Partitions::read: failed to find any partition in" << m_file->sourceName()
                                   << "at" << footer;
        return false;
    }
    // A header without essence of its own, reached for want of a footer, says nothing about later
    // partitions, so they have to be searched for. If it does carry essence, walkBackward() reads
    // this one partition and stops.
    if (atHeader && at.partitionPack().bodySid == 0)
        walkForward(footer);
    else
        walkBackward(footer);
    return true;
}

// Takes over what the walk worked out but not the partitions, which stay owned by `walked`.
void Partitions::copyIndexFrom(const Partitions& walked)
{
    m_runIn = walked.m_runIn;
    m_essencePacks = walked.m_essencePacks;
    m_essenceOffsets = walked.m_essenceOffsets;
    m_indexSegments = walked.m_indexSegments;
    m_totalIndexDuration = walked.m_totalIndexDuration;
    m_clipWrappedEssenceLength = walked.m_clipWrappedEssenceLength;
}

qint64 Partitions::lastPartitionFromRandomIndexPack()
{
    const Klv pack = m_file->randomIndexPack();
    if (pack.isNull())
        return 0;
    if (pack.key() != Key::randomIndexPack()) {
        qCWarning(Media::lcReader)
            << "Mxf::Partitions::lastPartitionFromRandomIndexPack: unexpected key for random index pack" << pack.key()
            << "in" << m_file->sourceName() << "at" << pack.keyOffset();
        return 0;
    }
    const RandomIndexEntries entries = pack.randomIndexPack();
    // The position does not include the run-in, which read() adds. A result of 0 stands for "no
    // answer".
    return entries.isEmpty() ? 0 : entries.last().second;
}

std::unique_ptr<Partition> Partitions::readPartition(qint64 position, bool atBack)
{
    auto partition = std::make_unique<Partition>(m_file, position, m_mode);
    partition->setBuildIndex(m_buildIndex);
    // A partition that cannot be read is given up before the index or the essence lists are
    // touched.
    if (!partition->read())
        return nullptr;
    if (m_buildIndex) {
        if (atBack)
            addSegmentsAtBack(partition->indexTableSegments());
        else
            canAddSegmentAtFront(partition->indexTableSegments());
    }
    // Runs whether or not the index is built, since essence positions are wanted in both cases.
    addEssencePartition(*partition, atBack);
    return partition;
}

void Partitions::walkBackward(qint64 position)
{
    QList<qint64> visited;
    while (true) {
        visited.append(position);
        std::unique_ptr<Partition> partition = readPartition(position, false);
        if (!partition)
            return;
        // Read before the partition is moved into the list. The link gets the same shift and
        // run-in as the footer position, so it can be compared with the visited positions.
        const qint64 previous = partition->pack().previousPartition + sonyShift() + m_runIn;
        // Inserting at the front restores file order: partitions read at 9000, 1000 and 0 end up
        // as 0, 1000, 9000.
        m_partitions.insert(m_partitions.begin(), std::move(partition));
        // Must come before the visited test: a header whose previous position is 0 leads back to
        // itself and would set off the warning.
        if (position == m_runIn)
            return;
        // Links that form a circle would keep the walk going forever. What was read up to here is
        // kept.
        if (visited.contains(previous)) {
            QStringList positions;
            for (qint64 p : visited)
                positions.append(QString::number(p));
            qCWarning(Media::lcReader)
                << "Mxf::Partitions::walkBackward: previous partition at already visited position" << previous << "in"
                << m_file->sourceName() << "from the partition at" << position
                << "; visited:" << qPrintable(QStringLiteral("(%1)").arg(positions.join(QStringLiteral(", "))));
            return;
        }
        position = previous;
    }
}

void Partitions::walkForward(qint64 position)
{
    QList<qint64> visited;
    while (true) {
        visited.append(position);
        std::unique_ptr<Partition> partition = readPartition(position, true);
        if (!partition)
            return;
        const qint64 last = partition->lastKlvPosition();
        m_partitions.push_back(std::move(partition));
        // Starts again from the last KLV the partition read, so its metadata is not scanned twice;
        // a negative position means nothing followed the pack, and the pack itself is used.
        // nextKlv() then steps over whole values until a body or footer partition turns up.
        Klv klv = m_file->klvAt(last < 0 ? position : last);
        while (!klv.isNull() && !Key::isBodyPartition(klv.key()) && !Key::isFooterPartition(klv.key()))
            klv = m_file->nextKlv();
        if (klv.isNull() || visited.contains(klv.keyOffset()))
            return;
        position = klv.keyOffset();
    }
}

void Partitions::addEssencePartition(const Partition& partition, bool atBack)
{
    const PartitionPack pack = partition.pack();
    if (pack.bodySid == 0)
        return;
    if (!partition.essenceStart()) {
        qCWarning(Media::lcReader)
            << "Mxf::Partitions::addEssencePartition: didn't find any essence in partition with a body sid"
            << "in" << m_file->sourceName() << "at" << partition.position();
        return;
    }
    // Tested before the offset is added below, so that an empty list still means "first essence
    // partition met". Only that one sets the clip-wrapped length.
    if (partition.essenceLength()) {
        if (m_essenceOffsets.isEmpty())
            m_clipWrappedEssenceLength = *partition.essenceLength();
        else
            qCWarning(Media::lcReader)
                << "Mxf::Partitions::addEssencePartition: multiple body partitions with clip-wrapping -"
                << "essence length will be wrong, in" << m_file->sourceName() << "at" << partition.position();
    }
    if (atBack) {
        m_essencePacks.append(pack);
        m_essenceOffsets.append(*partition.essenceStart());
    } else {
        m_essencePacks.prepend(pack);
        m_essenceOffsets.prepend(*partition.essenceStart());
    }
}

void Partitions::canAddSegmentAtFront(const QList<IndexTableSegment>& segments)
{
    // An index that already starts at edit unit 0 is complete at the front, so the segments of
    // earlier partitions are passed over without a warning.
    if (!m_indexSegments.isEmpty() && m_indexSegments.first().indexStartPosition() == 0)
        return;
    // Goes from last to first because each segment is put in front. If the index starts at 100, a
    // partition with segments 0 to 50 and 50 to 100 gives first 50 + 50 = 100, then 0 + 50 = 50,
    // and both fit. One that does not end exactly where the index starts is left out.
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        qCDebug(Media::lcMxf) << "Mxf::Partitions::canAddSegmentAtFront:" << it->indexStartPosition()
                              << it->indexDuration() << it->indexStartPosition() + it->indexDuration();
        if (m_indexSegments.isEmpty()
            || it->indexStartPosition() + it->indexDuration() == m_indexSegments.first().indexStartPosition()) {
            m_indexSegments.prepend(*it);
            addToTotalIndexDuration(it->indexDuration());
        } else {
            qCWarning(Media::lcReader)
                << "Mxf::Partitions::canAddSegmentAtFront: unexpected repeat or overlapping index segment"
                << it->indexStartPosition() << it->indexDuration() << "in" << m_file->sourceName();
        }
    }
}

// Takes the segments as they come: unlike canAddSegmentAtFront(), it does not test whether they
// join up.
void Partitions::addSegmentsAtBack(const QList<IndexTableSegment>& segments)
{
    for (const IndexTableSegment& segment : segments) {
        m_indexSegments.append(segment);
        addToTotalIndexDuration(segment.indexDuration());
    }
}

void Partitions::addToTotalIndexDuration(qint64 duration)
{
    // Each duration is at most an int's range when read; the sum stops there too.
    m_totalIndexDuration = qMin(m_totalIndexDuration + qMax<qint64>(duration, 0), MaximumEditUnits);
}

void Partitions::addExtraEssenceOffset(int n)
{
    if (m_essenceOffsets.size() != 1)
        qCWarning(Media::lcReader) << "Mxf::Partitions::addExtraEssenceOffset: extra essence offset" << n << "with"
                                   << m_essenceOffsets.size() << "essence partitions in" << m_file->sourceName();
    // Only the first offset is moved; the packs stay as they are.
    if (!m_essenceOffsets.isEmpty())
        m_essenceOffsets[0] += n;
}

QList<Partition*> Partitions::partitions() const
{
    return pointersOf(m_partitions);
}

// Relies on the list being in file order. A backward walk that broke off early has some other
// partition in front, and the result is then null.
Partition* Partitions::headerPartition() const
{
    return !m_partitions.empty() && m_partitions.front()->isHeader() ? m_partitions.front().get() : nullptr;
}

Partition* Partitions::footerPartition() const
{
    return !m_partitions.empty() && m_partitions.back()->isFooter() ? m_partitions.back().get() : nullptr;
}

qint64 Partitions::indexOffset(int n) const
{
    int found = 0;
    for (const auto& partition : m_partitions) {
        // Only partitions with index bytes are counted, from 0. With byte counts 0, 800, 0 and
        // 400, an n of 1 means the fourth partition.
        if (partition->pack().indexByteCount == 0)
            continue;
        if (found == n)
            return partition->indexSegmentPosition();
        ++found;
    }
    qCWarning(Media::lcReader) << "Mxf::Partitions::indexOffset: failed to find index offset, index:" << n << "in"
                               << m_file->sourceName();
    return 0;
}

} // namespace Mxf
