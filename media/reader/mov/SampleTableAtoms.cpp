/*
 * Decodes the tables of a sample table atom and keeps them in forms that can be searched quickly.
 * Durations, composition offsets and chunk layouts become runs that carry their first sample,
 * found by binary search; listed sizes become running sums, and sync samples a sorted list. Except
 * for the sizes, each read() goes through openEntries(), whose length check is what permits the
 * unchecked reads after it. The add methods also serve movie fragments, which lengthen the tables
 * after they were read.
 */
#include "media/reader/mov/SampleTableAtoms.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/MovAtoms.h"

#include <algorithm>
#include <limits>

namespace Mov {

namespace SampleTableAtomsReading {

// The payload after version and flags, with the entry count checked against the bytes the atom
// holds before anything is allocated.
struct Entries
{
    ByteCursor cursor;
    qint64 count = 0;
};

// headerWords counts the 32-bit words between version and flags and the first entry, the entry
// count being the last of them. Three stts entries of 8 bytes need 24 bytes after the header;
// bytes beyond that are ignored.
std::optional<Entries> openEntries(const Binary::Reader& reader, const char* what, int entryBytes, int headerWords = 1)
{
    const QByteArray bytes = readWhole(reader, what);
    Entries entries{ByteCursor(bytes), 0};
    if (!entries.cursor.skip(4 + 4 * (headerWords - 1)))
        return std::nullopt;
    const std::optional<quint32> count = entries.cursor.u32();
    if (!count)
        return std::nullopt;
    entries.count = *count;
    // The count has 32 bits and the product 64, so the multiplication cannot overflow.
    if (entries.count * entryBytes > entries.cursor.left()) {
        qCWarning(Media::lcFileFormat) << "Mov: entry count beyond its atom in" << what << entries.count << "entries,"
                                       << entries.cursor.left() << "bytes" << reader.sourceName() << "at"
                                       << reader.section().start();
        return std::nullopt;
    }
    return entries;
}

} // namespace SampleTableAtomsReading

using namespace SampleTableAtomsReading;

// One entry that overflows the total refuses the whole table, as all times after it would be
// wrong.
std::unique_ptr<TimeToSampleTable> TimeToSampleTable::read(Binary::Reader reader)
{
    std::optional<Entries> entries = openEntries(reader, "stts", 8);
    if (!entries)
        return nullptr;
    auto table = std::make_unique<TimeToSampleTable>();
    for (qint64 i = 0; i < entries->count; ++i) {
        const qint64 count = entries->cursor.u32Unchecked();
        const qint64 duration = entries->cursor.u32Unchecked();
        if (!table->addEntry(count, duration))
            return nullptr;
    }
    return table;
}

// Entries (10 samples, 100) and (5, 200) give runs starting at time 0, sample 0 and at time 1000,
// sample 10, with a total of 2000 and 15 samples. An entry with the duration of the run before it
// only lengthens that run. The sums are formed in locals first, so a refused entry changes
// nothing.
bool TimeToSampleTable::addEntry(qint64 count, qint64 duration)
{
    qint64 span = 0;
    qint64 total = 0;
    qint64 samples = 0;
    if (count < 0 || duration < 0 || __builtin_mul_overflow(count, duration, &span)
        || __builtin_add_overflow(m_total, span, &total) || __builtin_add_overflow(m_count, count, &samples)) {
        qCWarning(Media::lcFileFormat) << "Mov::TimeToSampleTable: stts or trun entry overflows the total" << count
                                       << duration;
        return false;
    }
    if (m_runs.empty())
        m_firstDuration = duration;
    else if (duration != m_firstDuration)
        m_constant = false;
    // An entry that added no samples leaves no run; one whose samples last nothing keeps its own,
    // or they would count as samples of the run before it, past its end.
    if (!m_runs.empty() && m_runs.back().firstSample == m_count)
        m_runs.back() = Run{m_total, m_count, duration};
    else if (m_runs.empty() || m_runs.back().duration != duration)
        m_runs.push_back(Run{m_total, m_count, duration});
    m_total = total;
    m_count = samples;
    return true;
}

// Moves the end of the last sample and with it the total; an end before the sample's start is
// refused. Ten samples of 100 ended at 1050 keep nine in their run, and the tenth gets its own run
// from 900 with duration 150.
bool TimeToSampleTable::endLastSampleAt(qint64 end)
{
    if (m_runs.empty() || m_count <= 0)
        return false;
    const qint64 start = m_total - m_runs.back().duration;
    if (end < start)
        return false;
    const qint64 duration = end - start;
    // A last sample that already has a run to itself is changed in place; otherwise it is split
    // off, so that the samples before it keep their duration.
    if (m_runs.back().firstSample == m_count - 1)
        m_runs.back().duration = duration;
    else
        m_runs.push_back(Run{start, m_count - 1, duration});
    // A sole sample is also the first, so its new duration becomes the one that others are
    // compared with.
    if (m_count == 1)
        m_firstDuration = duration;
    else if (duration != m_firstDuration)
        m_constant = false;
    m_total = end;
    return true;
}

// Works only when the last sample is a single one of duration 0. That sample is taken off, the one
// before it is ended at the new time, and the empty one is put back at the new total. With a
// sample from 900 to 1000 and an empty one at 1000, an end of 1010 stretches the first to 1010 and
// moves the second there.
bool TimeToSampleTable::endSampleBeforeLastAt(qint64 end)
{
    if (m_count < 2 || m_runs.size() < 2 || m_runs.back().duration != 0 || m_runs.back().firstSample != m_count - 1)
        return false;
    const Run last = m_runs.back();
    m_runs.pop_back();
    m_count -= 1;
    m_total = last.startTime;
    const bool moved = endLastSampleAt(end);
    // Put back even if the new end was refused, so the sample count stays as it was.
    m_runs.push_back(Run{m_total, m_count, 0});
    m_count += 1;
    m_constant = false;
    return moved;
}

// upper_bound finds the first run that begins after the sample, so the run before it holds the
// sample. A sample past the end gets the last run's duration, a negative one or an empty table
// gives 0.
qint64 TimeToSampleTable::sampleDuration(qint64 sample) const
{
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), sample,
                               [](qint64 value, const Run& run) { return value < run.firstSample; });
    if (it == m_runs.begin())
        return 0;
    return std::prev(it)->duration;
}

// With runs of 10 samples of 100 and then 200 each, time 1300 gives 10 + 300 / 200 = 11. When runs
// share a start time the last of them is taken, which passes over samples that last nothing. The
// end is not checked here.
qint64 TimeToSampleTable::sampleAtTime(qint64 time) const
{
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), time,
                               [](qint64 value, const Run& run) { return value < run.startTime; });
    if (it == m_runs.begin())
        return 0;
    const Run& run = *std::prev(it);
    return run.duration == 0 ? run.firstSample : run.firstSample + (time - run.startTime) / run.duration;
}

// In a table of 10 samples of 100 and 5 of 200, sample 12 starts at 1000 + 2 * 200 = 1400. A
// sample number equal to the count, or beyond it, gives the total.
qint64 TimeToSampleTable::decodeTime(qint64 sample) const
{
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), sample,
                               [](qint64 value, const Run& run) { return value < run.firstSample; });
    if (it == m_runs.begin())
        return 0;
    const Run& run = *std::prev(it);
    // A run's samples end where the next run's begin, and past the end the product can only exceed
    // what the total already holds: the steps stay inside the run, and the time inside the total.
    const qint64 runEnd = it == m_runs.end() ? m_count : it->firstSample;
    const qint64 steps = qBound<qint64>(0, sample - run.firstSample, runEnd - run.firstSample);
    qint64 span = 0;
    qint64 time = 0;
    if (__builtin_mul_overflow(run.duration, steps, &span) || __builtin_add_overflow(run.startTime, span, &time))
        return m_total;
    return time;
}

std::unique_ptr<ComposTimeToSampleTable> ComposTimeToSampleTable::read(Binary::Reader reader)
{
    std::optional<Entries> entries = openEntries(reader, "ctts", 8);
    if (!entries)
        return nullptr;
    auto table = std::make_unique<ComposTimeToSampleTable>();
    for (qint64 i = 0; i < entries->count; ++i) {
        const qint64 count = entries->cursor.u32Unchecked();
        // The 32 bits are taken as signed whatever the atom's version, so FFFFFFFF in hex is an
        // offset of -1.
        table->addEntry(count, qint32(entries->cursor.u32Unchecked()));
    }
    return table;
}

// A run begins where the one before it ends. If that one has no samples, both begin at the same
// sample and the new run replaces it, so that no two runs share a first sample.
void ComposTimeToSampleTable::addEntry(qint64 count, qint32 offset)
{
    const qint64 first = m_runs.empty() ? 0 : m_runs.back().firstSample + m_runs.back().count;
    if (!m_runs.empty() && m_runs.back().firstSample == first)
        m_runs.back() = Run{first, count, offset};
    else if (!m_runs.empty() && m_runs.back().offset == offset)
        m_runs.back().count += count; // fragments add one sample at a time
    else
        m_runs.push_back(Run{first, count, offset});
}

qint64 ComposTimeToSampleTable::sampleCount() const
{
    return m_runs.empty() ? 0 : m_runs.back().firstSample + m_runs.back().count;
}

qint32 ComposTimeToSampleTable::offset(qint64 sample) const
{
    const qint64 end = m_runs.empty() ? 0 : m_runs.back().firstSample + m_runs.back().count;
    if (sample < 0 || sample >= end) {
        qCWarning(Media::lcFileFormat) << "Mov::ComposTimeToSampleTable: out of range" << sample << end;
        return 0;
    }
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), sample,
                               [](qint64 value, const Run& run) { return value < run.firstSample; });
    // The range check leaves a sample at or after the first run's start of 0, so there is a run
    // before the iterator.
    return std::prev(it)->offset;
}

SampleToChunkTable::~SampleToChunkTable() = default;

std::unique_ptr<SampleToChunkTable> SampleToChunkTable::read(Binary::Reader reader)
{
    std::optional<Entries> entries = openEntries(reader, "stsc", 12);
    if (!entries)
        return nullptr;
    auto table = std::make_unique<SampleToChunkTable>();
    for (qint64 i = 0; i < entries->count; ++i) {
        const qint32 firstChunk = qint32(entries->cursor.u32Unchecked());
        const qint64 samplesPerChunk = entries->cursor.u32Unchecked();
        // Not kept, but it has to be read to bring the cursor to the next entry.
        entries->cursor.u32Unchecked(); // description index
        // The file counts chunks from 1, the table from 0. Numbers too large for 32 signed bits
        // turn negative and are refused here too.
        if (firstChunk <= 0) {
            qCWarning(Media::lcFileFormat)
                << "Mov::Reader: bad first chunk number" << firstChunk << reader.sourceName();
            return nullptr;
        }
        table->addEntry(firstChunk - 1, samplesPerChunk);
    }
    return table;
}

// An entry holds for all chunks up to the next entry's, so the samples before a new one follow
// from the distance. First chunk 1 with 10 samples, then chunk 4 with 5, gives runs at chunk 0,
// sample 0 and at chunk 3, sample 30. Entries that go backwards or overflow are dropped, and the
// table stays usable.
void SampleToChunkTable::addEntry(qint64 chunkIndex, qint64 samplesPerChunk)
{
    qint64 first = 0;
    if (!m_runs.empty()) {
        const Chunk& last = m_runs.back();
        const qint64 d = chunkIndex - last.chunk;
        qint64 span = 0;
        if (d < 0) {
            qCWarning(Media::lcFileFormat) << "Mov::SampleToChunkTable: out of order, ignoring entry" << chunkIndex;
            return;
        }
        if (__builtin_mul_overflow(last.samplesPerChunk, d, &span)
            || __builtin_add_overflow(last.firstSample, span, &first)) {
            qCWarning(Media::lcFileFormat) << "Mov::SampleToChunkTable: entry overflows, ignoring it" << chunkIndex;
            return;
        }
    }
    const Chunk run{chunkIndex, first, samplesPerChunk};
    // The run before held no sample, or named the same chunk; the later one counts.
    if (!m_runs.empty() && m_runs.back().firstSample == first)
        m_runs.back() = run;
    else
        m_runs.push_back(run);
}

// With runs of 10 samples from chunk 0 and 5 from chunk 3, which starts at sample 30, sample 37
// lies one chunk into the second run: chunk 4, whose first sample is 35. The last run has no end
// here, so a sample number too high gives a chunk that chunkOffset() refuses. A table without runs
// gives none.
std::optional<SampleToChunkTable::Chunk> SampleToChunkTable::chunkOfSample(qint64 sample) const
{
    if (sample < 0) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleToChunkTable: sample" << sample << "out of range";
        sample = 0;
    }
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), sample,
                               [](qint64 value, const Chunk& run) { return value < run.firstSample; });
    if (it == m_runs.begin())
        return std::nullopt;
    const Chunk& run = *std::prev(it);
    // A run of empty chunks holds no sample; the sample stays in its first chunk.
    const qint64 k = run.samplesPerChunk == 0 ? 0 : (sample - run.firstSample) / run.samplesPerChunk;
    return Chunk{run.chunk + k, run.firstSample + run.samplesPerChunk * k, run.samplesPerChunk};
}

SampleSizeTable::~SampleSizeTable() = default;

std::unique_ptr<SampleSizeTable> SampleSizeTable::read(Binary::Reader reader)
{
    const QByteArray bytes = readWhole(reader, "stsz");
    ByteCursor cursor(bytes);
    const bool header = cursor.skip(4);
    const std::optional<quint32> constant = cursor.u32();
    const std::optional<quint32> count = cursor.u32();
    if (!header || !constant || !count)
        return nullptr;
    auto table = std::make_unique<SampleSizeTable>();
    table->m_constant = *constant;
    table->m_count = *count;
    // A size other than 0 applies to all samples, and no list follows.
    if (*constant != 0) {
        table->m_constantCount = *count;
        return table;
    }
    if (qint64(*count) * 4 > cursor.left()) {
        qCWarning(Media::lcFileFormat) << "Mov: entry count beyond its atom in stsz" << *count << "entries,"
                                       << cursor.left() << "bytes" << reader.sourceName();
        return nullptr;
    }
    // Holds the bytes before each sample and, as one more element, the total: sizes 10, 20, 30
    // become 0, 10, 30, 60. Any range is then a single subtraction.
    table->m_starts.resize(size_t(*count) + 1);
    for (size_t i = 0; i < *count; ++i)
        table->m_starts[i + 1] = table->m_starts[i] + cursor.u32Unchecked();
    return table;
}

void SampleSizeTable::addSample(quint32 size)
{
    m_starts.push_back(m_starts.back() + size);
    ++m_count;
}

// Samples of constant size come before the listed ones, so none can be added once a size is
// listed. The size may change only while no sample uses it. A refusal changes nothing.
bool SampleSizeTable::addConstantSamples(qint64 count, quint32 size)
{
    if (m_starts.size() != 1 || (m_constant != size && m_constantCount != 0) || count < 0
        || count > std::numeric_limits<qint64>::max() / 2 - m_count)
        return false;
    m_constant = size;
    m_constantCount += count;
    m_count += count;
    return true;
}

// Adds the constant part and the listed part. With 100 samples of 4 bytes followed by listed sizes
// 10 and 20, sample 102 has 400 + 30 bytes before it. The sample must lie between 0 and the count,
// the count itself included.
qint64 SampleSizeTable::bytesBefore(qint64 sample) const
{
    const qint64 constant = qMin(sample, m_constantCount);
    return qint64(m_constant) * constant + m_starts[size_t(sample - constant)];
}

qint64 SampleSizeTable::sampleSize(qint64 sample) const
{
    if (sample < 0 || sample >= m_count) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleSizeTable: out of range" << sample << m_count;
        return 0;
    }
    return bytesBefore(sample + 1) - bytesBefore(sample);
}

// Sums from up to but not including to, so equal bounds give 0. Bounds out of range are logged and
// moved to the nearest valid ones.
qint64 SampleSizeTable::sizeOfRange(qint64 from, qint64 to) const
{
    if (from < 0 || to > m_count || from > to) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleSizeTable: out of range" << from << to << m_count;
        from = qBound<qint64>(0, from, m_count);
        to = qBound<qint64>(from, to, m_count);
    }
    return bytesBefore(to) - bytesBefore(from);
}

ChunkOffsetTable::~ChunkOffsetTable() = default;

std::unique_ptr<ChunkOffsetTable> ChunkOffsetTable::read(Binary::Reader reader, bool wide)
{
    std::optional<Entries> entries = openEntries(reader, wide ? "co64" : "stco", wide ? 8 : 4);
    if (!entries)
        return nullptr;
    auto table = std::make_unique<ChunkOffsetTable>();
    table->m_offsets.resize(size_t(entries->count));
    // An offset that does not fit becomes -1 rather than being left out, as the chunks after it
    // would otherwise shift by one.
    for (qint64& offset : table->m_offsets) {
        const quint64 value = wide ? entries->cursor.u64Unchecked() : entries->cursor.u32Unchecked();
        // Offsets beyond what a file can hold are kept as unreadable ones.
        offset = value > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(value);
    }
    return table;
}

std::optional<qint64> ChunkOffsetTable::chunkOffset(qint64 chunk) const
{
    if (chunk < 0 || chunk >= chunkCount()) {
        qCWarning(Media::lcFileFormat) << "Mov::ChunkOffsetTable: out of range" << chunk << chunkCount();
        return std::nullopt;
    }
    return m_offsets[size_t(chunk)];
}

SyncSampleTable::~SyncSampleTable() = default;

// Reads stps as well as stss. The numbers are sorted and freed of duplicates because contains()
// and add() search them in halves.
std::unique_ptr<SyncSampleTable> SyncSampleTable::read(Binary::Reader reader)
{
    std::optional<Entries> entries = openEntries(reader, "stss", 4);
    if (!entries)
        return nullptr;
    auto table = std::make_unique<SyncSampleTable>();
    table->m_numbers.reserve(size_t(entries->count));
    for (qint64 i = 0; i < entries->count; ++i)
        table->m_numbers.push_back(entries->cursor.u32Unchecked());
    std::sort(table->m_numbers.begin(), table->m_numbers.end());
    table->m_numbers.erase(std::unique(table->m_numbers.begin(), table->m_numbers.end()), table->m_numbers.end());
    return table;
}

// Numbers normally arrive in rising order and go to the end; others are inserted in their place,
// and one already listed is not added again.
void SyncSampleTable::add(qint64 number)
{
    if (m_numbers.empty() || number > m_numbers.back()) {
        m_numbers.push_back(number);
        return;
    }
    // The number is not above the last one here, so lower_bound finds an element that can be
    // compared.
    auto it = std::lower_bound(m_numbers.begin(), m_numbers.end(), number);
    if (*it != number)
        m_numbers.insert(it, number);
}

// Numbers from 1 to m_allUpTo count as sync samples without being listed, which spares an entry
// for each sample that came before the fragments.
bool SyncSampleTable::contains(qint64 number) const
{
    if (number >= 1 && number <= m_allUpTo)
        return true;
    return std::binary_search(m_numbers.begin(), m_numbers.end(), number);
}

} // namespace Mov
