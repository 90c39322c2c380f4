/*
 * Finds the bytes of a component in an edit unit from the index table segments and the partitions.
 * build() has to succeed first: it settles the frame count, chooses the layout that tells the
 * components apart, and then corrects it for clip-wrapped essence and for sound past the index. A
 * lookup goes from edit unit to segment and entry, then to a stream offset, then through the
 * partitions' body offsets to a file position. There the packet is either the exact range or the
 * value of the KLV found. Offsets of -1 mean "nowhere" throughout.
 */
#include "media/reader/mxf/Index.h"

#include "media/MediaLogging.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/File.h"

namespace Mxf {

Index::Index(File* file, PatternMode mode)
    : m_file(file)
    , m_partitions(file, mode)
    , m_mode(mode)
{}

Index::~Index() = default;

// The steps depend on each other: the placement rule feeds the frame count, the count bounds the
// entry lookups, and those lookups serve the probes that refine the layout. False means that the
// index can't be used.
bool Index::build(const Partitions* walked)
{
    // An earlier walk is reused only if it collected index segments under the same pattern mode;
    // otherwise the partitions are read here.
    if (walked && walked->buildsIndex() && walked->mode() == m_mode)
        m_partitions.copyIndexFrom(*walked);
    else if (!m_partitions.read())
        return false;
    if (m_partitions.essencePartitionCount() == 0) {
        qCWarning(Media::lcReader) << "Mxf::Index::build: failed to find any body partitions in"
                                   << m_file->sourceName();
        return false;
    }
    const QList<IndexTableSegment>& segments = m_partitions.indexSegments();
    if (segments.isEmpty()) {
        qCWarning(Media::lcReader) << "Mxf::Index::build: no index segments found in" << m_file->sourceName();
        return false;
    }
    // A negative byte count would pass for a constant size, which is tested as "not zero", and
    // negative durations would upset the sums that place an edit unit.
    for (const IndexTableSegment& segment : segments) {
        if (segment.editUnitByteCount() < 0 || segment.indexDuration() < 0) {
            qCWarning(Media::lcReader) << "Mxf::Index::build: negative edit unit byte count or duration"
                                       << segment.editUnitByteCount() << segment.indexDuration() << "in"
                                       << m_file->sourceName();
            return false;
        }
    }
    // Set before the count, because frameCountRule() and locateEditUnit() both branch on it.
    m_placedByStart = segmentsLeaveGaps();
    m_frameCount = frameCountRule();
    // A sparse index may begin late: with a first segment starting at 100, edit units 0 to 99 have
    // no entry, so the probes below start from 100.
    m_firstIndexed = m_placedByStart ? int(qMin<qint64>(segments.first().indexStartPosition(), m_frameCount)) : 0;
    if (m_frameCount <= 0) {
        m_frameCount = 0;
        return false;
    }
    // Added before the probes below turn stream offsets into file positions.
    if (m_extraEssenceOffset && *m_extraEssenceOffset > 0 && isConstantSize())
        m_partitions.addExtraEssenceOffset(*m_extraEssenceOffset);
    const IndexTableSegment& first = segments.first();
    // An OP-Atom file holds one essence; ffmpeg lists two delta entries for it all the same.
    if (first.deltaEntries().isEmpty() || m_mode == PatternMode::OpAtom)
        m_layout = std::make_unique<SingleComponentEditUnitLayout>();
    else
        m_layout = std::make_unique<IndexedEditUnitLayout>(first.deltaEntries());
    // One component of constant size may still be a whole content package. If its first edit unit
    // opens with a system item, the components are taken from the elements within that first edit
    // unit's bytes.
    if (isConstantSize() && m_mode != PatternMode::OpAtom && m_layout->componentCount() == 1) {
        const qint64 start = streamToFilePosition(0);
        if (Key::isSystemItem(m_file->klvAtSkippingFill(start).key()))
            m_layout = std::make_unique<ParsedEditUnitLayout>(m_file, start, start + first.editUnitByteCount());
    }
    if (!isConstantSize() && m_mode == PatternMode::Op1a && m_layout->componentCount() == 1)
        findElementsByKey();
    // The test compares the first edit unit with the second, so it needs two. It comes after the
    // key walk because it may replace the layout made there.
    if (m_mode != PatternMode::OpAtom && m_frameCount >= 2)
        detectClipWrapping();
    // Clip-wrapped essence has lost its keyed layout by now and is passed over. A sparse index is
    // left out too.
    if (m_keyedLayout && !m_placedByStart)
        findTrailingSound();
    return true;
}

namespace IndexWalk {

// More elements than any content package holds: a walk stops there.
constexpr int elementLimit = 64;

// The KLV at or after `klv` that is not fill, or the null KLV.
Klv skipFill(File* file, Klv klv)
{
    // More than 64 fill items in a row also come back as the null KLV, which ends the callers'
    // loops.
    for (int i = 0; !klv.isNull() && klv.key() == Key::klvFill() && i < elementLimit; ++i)
        klv = file->nextKlv();
    return klv.isNull() || klv.key() == Key::klvFill() ? Klv() : klv;
}

} // namespace IndexWalk

void Index::findElementsByKey()
{
    // An index without delta entries (GStreamer's mxfmux) does not say that an edit unit holds the
    // picture alone: the first edit unit's own elements, up to the second's, are the components.
    const qint64 start = streamToFilePosition(entry(m_firstIndexed).streamOffset);
    // With no second edit unit the end is -1. That is not beyond the start, so the loop below
    // drops the bound and relies on a repeated key.
    const qint64 end
        = m_frameCount >= m_firstIndexed + 2 ? streamToFilePosition(entry(m_firstIndexed + 1).streamOffset) : -1;
    QList<Key> keys;
    for (Klv klv = IndexWalk::skipFill(m_file, m_file->klvAt(start));
         !klv.isNull() && (end <= start || klv.keyOffset() < end) && keys.size() < IndexWalk::elementLimit;
         klv = IndexWalk::skipFill(m_file, m_file->nextKlv())) {
        if (!Key::isEssenceElement(klv.key()) && !Key::isSystemItem(klv.key()))
            break;
        // Without a second entry the next edit unit begins where a key comes again.
        if (keys.contains(klv.key()))
            break;
        keys.append(klv.key());
    }
    // A single element needs no keyed lookup: the layout chosen in build() stays.
    if (keys.size() < 2)
        return;
    qCDebug(Media::lcMxf) << "Mxf::Index::findElementsByKey:" << keys.size() << "elements per edit unit in"
                          << m_file->sourceName();
    auto layout = std::make_unique<KeyedEditUnitLayout>(keys);
    // A borrowed pointer into the layout that m_layout owns from the next line on. Whoever
    // replaces m_layout has to clear it first.
    m_keyedLayout = layout.get();
    m_layout = std::move(layout);
}

// Example with a picture and a sound key and 100 indexed edit units: if the last one is followed
// by two more sound elements, the rows (-1, s1) and (-1, s2) are kept. The sound then counts 102
// edit units and the picture still 100.
void Index::findTrailingSound()
{
    // GStreamer's mxfmux indexes the edit units of the pictures only and writes those of the sound
    // that runs on after the last picture behind them: the next key again starts the next edit unit.
    int segment = 0;
    int position = 0;
    bool doubled = false;
    // Without an entry for the last indexed edit unit there is no place to start the walk.
    if (!findEntry(m_frameCount - 1, &segment, &position, &doubled))
        return;
    const QList<Key>& keys = m_keyedLayout->keys();
    const int width = int(keys.size());
    // Far more than any sound that follows its pictures: a hostile run of small elements stops here.
    const qint64 room = qMin<qint64>(MaximumEditUnits - m_frameCount, (qint64(1) << 22) / width);
    // File positions of the edit unit being gathered, one per component, with -1 for a component
    // not met. `found` holds such rows one after another.
    QVector<qint64> unit(width, -1);
    QVector<qint64> found;
    bool inLast = true;
    for (Klv klv
         = IndexWalk::skipFill(m_file, m_file->klvAt(streamToFilePosition(entry(m_frameCount - 1).streamOffset)));
         !klv.isNull(); klv = IndexWalk::skipFill(m_file, m_file->nextKlv())) {
        const int c = int(keys.indexOf(klv.key()));
        // A partition, an index or an element of no component ends the essence, as does one the file
        // was cut in.
        if (c < 0 || klv.valueStart() + klv.valueLength() > m_file->size())
            break;
        // A key met again closes the current edit unit. The first one closed is the last indexed
        // edit unit, which the index already covers, so it is not kept.
        if (unit.at(c) >= 0) {
            if (!inLast)
                found += unit;
            inLast = false;
            unit.fill(-1);
            if (found.size() / width >= room)
                break;
        }
        // Pictures past the index are not this writer's sound: the index's count stands.
        if (!inLast && !Key::isSoundElement(klv.key()))
            return;
        unit[c] = klv.keyOffset();
    }
    // The loop leaves the final edit unit open, so it is added here. If the loop stopped for lack
    // of room, the unit has just been emptied and must not be added.
    if (!inLast && found.size() / width < room)
        found += unit;
    if (found.isEmpty())
        return;
    const int units = int(found.size() / width);
    // Components start from the indexed count. Later rows overwrite earlier ones below, so a
    // component's count ends after the last row that holds it.
    m_trailingCounts.fill(m_frameCount, width);
    for (int e = 0; e < units; ++e) {
        for (int c = 0; c < width; ++c) {
            if (found.at(e * width + c) >= 0)
                m_trailingCounts[c] = m_frameCount + e + 1;
        }
    }
    qCDebug(Media::lcMxf) << "Mxf::Index::findTrailingSound:" << units << "edit units of sound after the"
                          << m_frameCount << "indexed in" << m_file->sourceName();
    m_trailing = std::move(found);
}

// Without trailing sound the table of counts is empty and the indexed frame count holds for any
// component asked for.
int Index::componentFrameCount(int component) const
{
    return component >= 0 && component < m_trailingCounts.size() ? m_trailingCounts.at(component) : m_frameCount;
}

// Gives a file position, not a stream offset, so it must not go through streamToFilePosition().
// With two components and 100 indexed edit units, component 1 of edit unit 101 is in row 1, at
// position 1 * 2 + 1 = 3. A hole in a row gives -1.
qint64 Index::trailingElement(int component, int editUnit) const
{
    const qint64 width = m_trailingCounts.size();
    const qint64 e = qint64(editUnit) - m_frameCount;
    if (component < 0 || component >= width || e < 0 || (e + 1) * width > m_trailing.size())
        return -1;
    return m_trailing.at(int(e * width + component));
}

// Walks the edit unit once and keeps the offsets of all its components, so that asking for its
// picture and then its sound costs one walk. A change of edit unit discards them.
qint64 Index::keyedElementOffset(int component, int editUnit, qint64 editUnitOffset) const
{
    const QList<Key>& keys = m_keyedLayout->keys();
    if (component < 0 || component >= keys.size())
        return -1;
    if (m_walkedEditUnit != editUnit) {
        m_walkedEditUnit = editUnit;
        // Reset before the walk, so a key that is not found stays -1 and is not searched for again
        // while the same edit unit is asked for.
        m_walkedOffsets.fill(-1, keys.size());
        const qint64 start = streamToFilePosition(editUnitOffset);
        // A next entry ahead of this one bounds the walk; a sparse or short index leaves the keys to.
        const qint64 next = editUnit + 1 < m_frameCount ? entry(editUnit + 1).streamOffset : -1;
        const qint64 end = next > editUnitOffset ? start + (next - editUnitOffset) : -1;
        int found = 0;
        for (Klv klv = IndexWalk::skipFill(m_file, m_file->klvAt(start));
             !klv.isNull() && (end < 0 || klv.keyOffset() < end) && found < keys.size();
             klv = IndexWalk::skipFill(m_file, m_file->nextKlv())) {
            const int c = int(keys.indexOf(klv.key()));
            // A key that is neither an essence element nor a system item ends the edit unit,
            // whereas an element the layout doesn't know is just stepped over.
            if (c < 0 && !Key::isEssenceElement(klv.key()) && !Key::isSystemItem(klv.key()))
                break;
            if (c < 0)
                continue;
            // The same key again belongs to the next edit unit. This is the bound that remains
            // when no usable next entry exists.
            if (m_walkedOffsets.at(c) >= 0)
                break;
            // Converted back to a stream offset, as location() promises: with the edit unit at
            // stream offset 4000 and file position 5000, an element at 5600 is kept as 4600.
            m_walkedOffsets[c] = editUnitOffset + (klv.keyOffset() - start);
            ++found;
        }
    }
    return m_walkedOffsets.at(component);
}

// Frame-wrapped essence has a KLV per element, clip-wrapped essence one KLV around many edit
// units. In the second case the layout becomes a single component and later offsets count from the
// start of the value.
void Index::detectClipWrapping()
{
    const qint64 first = streamToFilePosition(location(0, m_firstIndexed).first);
    const Klv klv = m_file->klvAtSkippingFill(first);
    if (klv.isNull() || !Key::isEssenceElement(klv.key()))
        return;
    // A value that holds the second edit unit too means one KLV holds them all: one element,
    // whatever delta entries the index lists, whose offsets count from the value, as in OP-Atom.
    // A constant size that leaves out the key and length only reaches into the first value.
    const qint64 second = streamToFilePosition(location(0, m_firstIndexed + 1).first);
    // With a constant size of 1000, a first value of 1000 bytes is one frame, while one of 2000 or
    // more holds several. With varying sizes, the second edit unit's position must lie before the
    // value's end.
    const bool holdsSecond = isConstantSize() ? klv.valueLength() >= 2 * editUnitByteCountOfFirst()
                                              : second < klv.valueStart() + klv.valueLength();
    if (second <= klv.valueStart() || !holdsSecond)
        return;
    qCDebug(Media::lcMxf) << "Mxf::Index::detectClipWrapping: clip-wrapped essence of" << klv.valueLength() << "bytes";
    // Cleared before the next line destroys the layout it points into.
    m_keyedLayout = nullptr;
    m_layout = std::make_unique<SingleComponentEditUnitLayout>();
    m_clipKey = klv.key();
    m_clipLength = klv.valueLength();
    // Covers any fill before the element as well as its key and length: if the first edit unit
    // maps to 10000 and the value starts at 10220, 220 is added.
    m_partitions.addExtraEssenceOffset(int(klv.valueStart() - first));
}

// The length measured by detectClipWrapping() goes first; otherwise the partitions supply it.
qint64 Index::clipWrappedEssenceLength() const
{
    return m_clipKey ? m_clipLength : m_partitions.clipWrappedEssenceLength();
}

// Segments must be in order, without overlap and with positive durations. Example: 50 edit units
// from 0 and 50 from 100 leave a gap and end at 150, which is accepted for a track duration of 150
// but not of 140. A first segment that starts after 0 counts as a gap too.
bool Index::segmentsLeaveGaps() const
{
    // Gaps are believed only within the duration the tracks give: start positions alone could claim
    // edit units no file holds.
    if (!m_externalDuration)
        return false;
    qint64 end = 0;
    bool gap = false;
    for (const IndexTableSegment& segment : m_partitions.indexSegments()) {
        if (segment.indexDuration() <= 0 || segment.indexStartPosition() < end)
            return false;
        gap = gap || segment.indexStartPosition() > end;
        end = segment.indexStartPosition() + segment.indexDuration();
    }
    return gap && end <= *m_externalDuration;
}

// The index and the tracks may disagree, and the smaller count wins: 90 indexed against 100 gives
// 90, and 110 against 100 gives 100. An index total of 0 says nothing, so the external duration
// stands.
int Index::frameCountRule() const
{
    // A sparse index counts to the end of its last segment; start positions and durations are each
    // in range when read, so the sum is too.
    const IndexTableSegment& last = m_partitions.indexSegments().last();
    const qint64 total = m_placedByStart ? qMin(last.indexStartPosition() + last.indexDuration(), MaximumEditUnits)
                                         : m_partitions.totalIndexDuration();
    if (m_externalDuration) {
        const int external = *m_externalDuration;
        if (total > 0 && total != external) {
            qCWarning(Media::lcReader) << "Mxf::Index::frameCountRule: external duration" << external
                                       << "doesn't match found durations" << total << "in" << m_file->sourceName();
            if (total < external)
                return int(total);
        }
        return external;
    }
    // Reached only without an external duration. The total is 64-bit and has to fit an int before
    // the cast below.
    if (total > std::numeric_limits<int>::max()) {
        qCWarning(Media::lcReader) << "Mxf::Index::frameCountRule: index durations" << total
                                   << "beyond any frame count in" << m_file->sourceName();
        return 0;
    }
    if (total > 0)
        return int(total);
    // The last resort divides the bytes from the essence start to the file's end by the edit unit
    // size: 10,000,000 bytes at 1,000,000 each give 10. With several essence partitions the
    // headers between them would be counted as essence, hence the limit to one. The constant-size
    // test rules out a zero divisor.
    if (isConstantSize() && m_partitions.essencePartitionCount() == 1) {
        qCWarning(Media::lcReader) << "Mxf::Index::frameCountRule: guessing frame count from file size of"
                                   << m_file->sourceName();
        const qint64 frames = (m_file->size() - m_partitions.essenceOffset(0)) / editUnitByteCountOfFirst();
        if (frames > std::numeric_limits<int>::max()) {
            qCWarning(Media::lcReader) << "Mxf::Index::frameCountRule:" << frames
                                       << "edit units, beyond any frame count, in" << m_file->sourceName();
            return 0;
        }
        return int(qMax<qint64>(0, frames));
    }
    qCWarning(Media::lcReader) << "Mxf::Index::frameCountRule: failed to find any frames in" << m_file->sourceName();
    return 0;
}

qint64 Index::editUnitByteCountOfFirst() const
{
    const QList<IndexTableSegment>& segments = m_partitions.indexSegments();
    return segments.isEmpty() ? 0 : segments.first().editUnitByteCount();
}

bool Index::isConstantSize() const
{
    // A byte count of 0 marks edit units of varying size, which need index entries; any other
    // value lets offsets be computed by multiplication.
    return editUnitByteCountOfFirst() != 0;
}

int Index::componentCount() const
{
    return m_partitions.indexSegments().isEmpty() || !m_layout ? 0 : m_layout->componentCount();
}

// With several components the edit unit size covers all of them and is not the size of one packet,
// so nothing is returned.
std::optional<int> Index::fixedPacketSize() const
{
    if (isConstantSize() && componentCount() == 1)
        return int(editUnitByteCountOfFirst());
    return std::nullopt;
}

// A lone segment with duration 0 is taken to cover the whole essence; returning its 0 would leave
// every edit unit unplaced.
qint64 Index::segmentDuration(int segment) const
{
    const QList<IndexTableSegment>& segments = m_partitions.indexSegments();
    if (segments.size() == 1 && segments.first().indexDuration() == 0)
        return m_frameCount;
    return segments.at(segment).indexDuration();
}

// Returns the segment and the position within it, or a segment number equal to the segment count
// when no segment covers the edit unit. Callers must check for that. For durations 50 and 30, edit
// unit 60 gives segment 1, position 10.
QPair<int, qint64> Index::locateEditUnit(qint64 editUnit) const
{
    const int count = m_partitions.indexSegments().size();
    if (m_placedByStart) {
        // An edit unit no segment covers is past every segment: nowhere.
        const QList<IndexTableSegment>& segments = m_partitions.indexSegments();
        for (int s = 0; s < count; ++s) {
            const qint64 start = segments.at(s).indexStartPosition();
            if (editUnit >= start && editUnit - start < segments.at(s).indexDuration())
                return qMakePair(s, editUnit - start);
        }
        return qMakePair(count, qint64(0));
    }
    int segment = 0;
    while (segment < count && editUnit >= segmentDuration(segment)) {
        editUnit -= segmentDuration(segment);
        ++segment;
    }
    return qMakePair(segment, editUnit);
}

// An edit unit without an entry gives a default entry, not an error; callers that must tell the
// two apart use findEntry().
IndexEntry Index::entry(int editUnit) const
{
    int segment = 0;
    int position = 0;
    bool doubled = false;
    if (!findEntry(editUnit, &segment, &position, &doubled))
        return IndexEntry();
    IndexEntry found = m_partitions.indexSegments().at(segment).indexEntries().at(position);
    if (doubled)
        found.adjustForDoubledEntries();
    return found;
}

// The three results are written only on success, so callers may rely on their own initial values
// after false.
bool Index::findEntry(int editUnit, int* segmentIndex, int* entryIndex, bool* doubledEntries) const
{
    if (editUnit < 0 || editUnit >= m_frameCount)
        return false;
    const QPair<int, qint64> at = locateEditUnit(editUnit);
    const QList<IndexTableSegment>& segments = m_partitions.indexSegments();
    if (at.first >= segments.size())
        return false;
    const IndexTableSegment& segment = segments.at(at.first);
    const QVector<IndexEntry>& entries = segment.indexEntries();
    const qint64 d = segment.indexDuration();
    const qint64 n = entries.size();
    const qint64 f = m_frameCount;
    // Some indexes hold two entries per edit unit. This is recognised either by equal offsets in
    // the first and the last pair, as with duration 50 and 100 entries, or by a duration of twice
    // the frame count with enough entries, as with duration 100, 100 entries and 50 frames. In
    // both cases edit unit 10 reads entry 20.
    const bool doubled = d >= 1 && n >= 2
        && ((n >= 2 * d && entries.at(1).streamOffset == entries.at(0).streamOffset
             && entries.at(int(2 * d - 1)).streamOffset == entries.at(int(2 * d - 2)).streamOffset)
            || (n < 2 * d && d == 2 * f && n >= 2 * f));
    const qint64 position = doubled ? 2 * at.second : at.second;
    // An entry array shorter than the segment claims gives empty entries, never a read past it.
    if (position < 0 || position >= n)
        return false;
    *segmentIndex = at.first;
    *entryIndex = int(position);
    *doubledEntries = doubled;
    return true;
}

// Adds up the entry's stream offset, the start of the component's slice and the component's delta
// within it: 9000 + 400 + 16 gives 9416. Without an entry only the delta remains, so location()
// checks for one first.
qint64 Index::entryOffset(int component, int editUnit) const
{
    int segment = 0;
    int position = 0;
    bool doubled = false;
    const bool found = findEntry(editUnit, &segment, &position, &doubled);
    const IndexTableSegment* holder = found ? &m_partitions.indexSegments().at(segment) : nullptr;
    qint64 delta = 0;
    if (component < componentCount())
        delta = m_layout->elementDelta(component)
            + (holder ? holder->sliceOffset(position, m_layout->slice(component)) : 0);
    else
        qCWarning(Media::lcReader) << "Mxf::Index::entryOffset: no delta for component" << component << "of frame"
                                   << editUnit << "in" << m_file->sourceName();
    return delta + (holder ? holder->indexEntries().at(position).streamOffset : 0);
}

// Returns a stream offset and a size. A size of -1 beside a valid offset means that the length has
// to come from the KLV there; -1 for both means nowhere.
QPair<qint64, qint64> Index::location(int component, int editUnit) const
{
    const QList<IndexTableSegment>& segments = m_partitions.indexSegments();
    if (segments.isEmpty() || !m_layout)
        return qMakePair(qint64(-1), qint64(-1));
    if (isConstantSize()) {
        const QPair<int, qint64> at = locateEditUnit(editUnit);
        if (at.first >= segments.size())
            return qMakePair(qint64(-1), qint64(-1));
        // Durations and byte counts are in an int's range when read; the sum stops beyond any file.
        qint64 offset = 0;
        // Earlier segments may have other sizes: after 10 edit units of 1000 bytes, edit unit 12
        // in a segment of 500-byte units starts at 10000 + 2 * 500 = 11000, plus the component's
        // delta.
        for (int s = 0; s < at.first && offset <= MaximumByteOffset; ++s)
            offset += segmentDuration(s) * segments.at(s).editUnitByteCount();
        const qint64 size = segments.at(at.first).editUnitByteCount();
        offset += at.second * size + m_layout->elementDelta(component);
        if (offset < 0 || offset > MaximumByteOffset)
            return qMakePair(qint64(-1), qint64(-1));
        return qMakePair(offset, size);
    }
    // An edit unit past the entries the index holds lies nowhere it says (not at the first one's).
    int segment = 0;
    int position = 0;
    bool doubled = false;
    if (!findEntry(editUnit, &segment, &position, &doubled))
        return qMakePair(qint64(-1), qint64(-1));
    qint64 offset = entryOffset(component, editUnit);
    // Entries locate the edit unit as a whole, so a keyed layout still has to find the component's
    // own element by walking from there.
    if (offset >= 0 && m_keyedLayout)
        offset = keyedElementOffset(component, editUnit, offset);
    if (offset < 0)
        return qMakePair(qint64(-1), qint64(-1));
    // Here the distance to the next entry would not be the packet's length, since it spans keys,
    // lengths or other components.
    if ((m_mode == PatternMode::Op1a && !m_clipKey) || componentCount() != 1)
        return qMakePair(offset, qint64(-1));
    // The packet runs to where the next one starts, so offsets 3000 and 4500 give 1500 bytes. The
    // last packet has no successor and runs to the end of the clip.
    const qint64 end = editUnit + 1 < m_frameCount ? entryOffset(component, editUnit + 1) : clipWrappedEssenceLength();
    if (end < offset) {
        qCWarning(Media::lcReader) << "Mxf::Index::location: out of order entries for component" << component
                                   << "of frame" << editUnit << "at stream offsets" << offset << end << "in"
                                   << m_file->sourceName();
        return qMakePair(qint64(-1), qint64(-1));
    }
    return qMakePair(offset, end - offset);
}

// Uses the last partition whose body offset is not beyond the stream offset, which relies on
// ascending body offsets. If partition 0 has body offset 0 at file position 1000 and partition 1
// has 5000 at 9000, stream offset 4999 maps to 5999 and 5200 to 9200. At least one partition must
// exist, which build() checks.
qint64 Index::streamToFilePosition(qint64 streamOffset) const
{
    int found = 0;
    for (int i = 1; i < m_partitions.essencePartitionCount(); ++i) {
        if (m_partitions.bodyOffset(i) > streamOffset)
            break;
        found = i;
    }
    return streamOffset - m_partitions.bodyOffset(found) + m_partitions.essenceOffset(found);
}

QByteArray Index::packet(int component, int editUnit)
{
    QByteArray bytes;
    const int read = readPacket(component, editUnit, roomIn(&bytes));
    return read < 0 ? QByteArray() : bytes;
}

// All packet reads go through here. Edit units past the index are looked up among the trailing
// sound, whose positions already are file positions.
std::optional<FileRange> Index::packetRange(int component, int editUnit)
{
    if (editUnit >= m_frameCount) {
        const qint64 at = trailingElement(component, editUnit);
        const Klv klv = at >= 0 ? m_file->klvAt(at) : Klv();
        if (klv.isNull())
            return std::nullopt;
        return FileRange(klv.valueStart(), klv.valueLength());
    }
    if (editUnit < 0)
        return std::nullopt;
    const QPair<qint64, qint64> at = location(component, editUnit);
    if (at.first < 0)
        return std::nullopt;
    FileRange range(streamToFilePosition(at.first), at.second);
    // In this mode the range itself is the packet, so an unknown size can't be made good by
    // reading a KLV.
    if (readsExactBytes()) {
        if (at.second < 0)
            return std::nullopt;
        return range;
    }
    // Otherwise the range only tells where to look: the KLV found there gives the real start and
    // length, and the size from location() is not used.
    const Klv klv = m_file->klvAtSkippingFill(range.start());
    if (klv.isNull())
        return std::nullopt;
    return FileRange(klv.valueStart(), klv.valueLength());
}

int Index::readPacket(int component, int editUnit, const ReadRoom& room)
{
    const std::optional<FileRange> range = packetRange(component, editUnit);
    if (!range)
        return -1;
    return m_file->parser()->readInto(*range, room) ? int(range->length()) : -1;
}

// Distinguishes two outcomes without data: -1 when the packet can't be found or read, and 0 when
// it is empty or above the shared limit, in which case nothing is read and block and offset are
// left alone.
int Index::readShared(int component, int editUnit, Mem::BlockPtr* block, int* offset)
{
    const std::optional<FileRange> range = packetRange(component, editUnit);
    if (!range)
        return -1;
    if (range->length() <= 0 || range->length() > Parser::sharedReadLimit())
        return 0;
    return m_file->parser()->readShared(*range, block, offset) ? int(range->length()) : -1;
}

Key Index::getComponentKey(int component)
{
    if (m_mode == PatternMode::OpAtom) {
        qCWarning(Media::lcReader) << "Mxf::Index::getComponentKey: no element keys in the clip-wrapped essence of"
                                   << m_file->sourceName();
        return Key();
    }
    // Asked before location(), whose offsets point into the value once clip wrapping is detected,
    // where no key would be found.
    if (m_clipKey)
        return *m_clipKey;
    if (m_keyedLayout)
        return m_keyedLayout->keys().value(component);
    // Uses the first indexed edit unit, because in a sparse index edit unit 0 may have no entry.
    const QPair<qint64, qint64> at = location(component, m_firstIndexed);
    if (at.first < 0)
        return Key();
    return m_file->klvAtSkippingFill(streamToFilePosition(at.first)).key();
}

bool Index::isKeyFrame(int editUnit) const
{
    return isConstantSize() || entry(editUnit).keyFrameOffset == 0;
}

// Looks for the entry i whose temporal offset leads to this edit unit and returns i - editUnit: if
// entry 7 holds -2, edit unit 5 gives 2. The search covers ten entries before to nine after; when
// none matches, the answer is 0 with a warning.
int Index::displayOffset(int editUnit) const
{
    if (isConstantSize())
        return 0;
    // In 64 bits: the frame count may reach an int's end.
    const qint64 end = qMin<qint64>(m_frameCount, qint64(editUnit) + 10);
    for (qint64 i = qMax<qint64>(0, qint64(editUnit) - 10); i < end; ++i) {
        const int temporal = entry(int(i)).temporalOffset;
        if (i + temporal == editUnit)
            return -temporal;
    }
    qCWarning(Media::lcReader) << "Mxf::Index::displayOffset: did not find an offset to frame" << editUnit << "in"
                               << m_file->sourceName();
    return 0;
}

// Searches the same window as displayOffset(), but silently, and tells "no reordering recorded"
// apart from an offset of 0. If all temporal offsets in the window are 0, nothing is returned.
std::optional<int> Index::knownDisplayOffset(int editUnit) const
{
    if (isConstantSize())
        return 0;
    const qint64 end = qMin<qint64>(m_frameCount, qint64(editUnit) + 10);
    std::optional<int> found;
    bool reordered = false;
    // Runs to the end of the window even after a match, since a later entry may be the one that
    // shows reordering.
    for (qint64 i = qMax<qint64>(0, qint64(editUnit) - 10); i < end; ++i) {
        const int temporal = entry(int(i)).temporalOffset;
        reordered = reordered || temporal != 0;
        if (!found && i + temporal == editUnit)
            found = -temporal;
    }
    return reordered ? found : std::nullopt;
}

// Reads no more than the packet holds, so a short packet gives fewer bytes than asked for and
// never part of the next one.
QByteArray Index::packetStart(int component, int editUnit, int bytes)
{
    const std::optional<FileRange> range = packetRange(component, editUnit);
    if (!range || bytes <= 0)
        return QByteArray();
    return m_file->parser()->readBytes(FileRange(range->start(), qMin<qint64>(range->length(), bytes)));
}

// The first segment speaks for the whole index; 0 is returned when there are no segments.
int Index::editRateNumerator() const
{
    if (m_partitions.indexSegments().isEmpty()) {
        qCWarning(Media::lcReader) << "Mxf::Index::editRateNumerator: no segments in" << m_file->sourceName();
        return 0;
    }
    return m_partitions.indexSegments().first().editRateNumerator();
}

// Returns 0 without segments, so check the result before dividing by it.
int Index::editRateDenominator() const
{
    if (m_partitions.indexSegments().isEmpty()) {
        qCWarning(Media::lcReader) << "Mxf::Index::editRateDenominator: no segments in" << m_file->sourceName();
        return 0;
    }
    return m_partitions.indexSegments().first().editRateDenominator();
}

} // namespace Mxf
