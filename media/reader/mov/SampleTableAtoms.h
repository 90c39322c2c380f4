#pragma once

#include "core/binary/Reader.h"

#include <QtCore/QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// The tables a sample table atom ("stbl") is made of, each read whole from its atom's payload into
// memory (one device read per table) and looked up by binary search over its runs. Sample and chunk
// numbers are 0-based in memory; sample arithmetic is 64-bit throughout.
namespace Mov {

// "stts": runs of samples of one duration.
class TimeToSampleTable
{
public:
    static std::unique_ptr<TimeToSampleTable> read(Binary::Reader reader);

    // False, with a warning, when the totals would overflow.
    bool addEntry(qint64 count, qint64 duration);
    // Makes the last sample end at `end`, the decode time a movie fragment gives the sample after it;
    // false, changing nothing, without samples or when `end` lies before the last sample's start.
    bool endLastSampleAt(qint64 end);
    // The same for the sample before a last one of no duration, which moves to `end` and still lasts
    // nothing.
    bool endSampleBeforeLastAt(qint64 end);
    // When the last sample starts; 0 without samples.
    qint64 lastSampleStart() const { return m_runs.empty() ? 0 : m_total - m_runs.back().duration; }
    // The duration of the run holding the sample (the last run's for a sample past the end); 0 for an
    // empty table or a negative sample.
    qint64 sampleDuration(qint64 sample) const;
    // For 0 <= time < totalDuration(): the sample whose decode interval holds the time.
    qint64 sampleAtTime(qint64 time) const;
    qint64 decodeTime(qint64 sample) const;
    qint64 totalDuration() const { return m_total; }
    qint64 sampleCount() const { return m_count; }
    bool hasConstantDuration() const { return m_constant; }
    // Constant but for a shorter last sample, as a stream of audio packets ends.
    bool hasConstantDurationButShortLast() const
    {
        return m_runs.size() == 2 && m_runs.back().firstSample == m_count - 1
            && m_runs.back().duration < m_runs.front().duration;
    }

private:
    struct Run
    {
        qint64 startTime;
        qint64 firstSample;
        qint64 duration;
    };
    std::vector<Run> m_runs;
    qint64 m_count = 0;
    qint64 m_total = 0;
    qint64 m_firstDuration = 0;
    bool m_constant = true;
};

// "ctts": runs of samples of one composition offset.
class ComposTimeToSampleTable
{
public:
    static std::unique_ptr<ComposTimeToSampleTable> read(Binary::Reader reader);

    void addEntry(qint64 count, qint32 offset);
    // 0, with a warning, outside the table.
    qint32 offset(qint64 sample) const;
    qint64 sampleCount() const;

private:
    struct Run
    {
        qint64 firstSample;
        qint64 count;
        qint32 offset;
    };
    std::vector<Run> m_runs;
};

// "stsc": runs of chunks holding one number of samples each.
class SampleToChunkTable
{
public:
    struct Chunk
    {
        qint64 chunk = 0;
        qint64 firstSample = 0;
        qint64 samplesPerChunk = 0;
    };

    virtual ~SampleToChunkTable();
    static std::unique_ptr<SampleToChunkTable> read(Binary::Reader reader);

    // An entry out of chunk order is logged and ignored.
    void addEntry(qint64 chunkIndex, qint64 samplesPerChunk);
    // The chunk holding the sample; absent for an empty table.
    std::optional<Chunk> chunkOfSample(qint64 sample) const;

private:
    std::vector<Chunk> m_runs;
};

// "stsz": a constant size, or one size per sample. Fragments add listed samples after either.
class SampleSizeTable
{
public:
    virtual ~SampleSizeTable();
    static std::unique_ptr<SampleSizeTable> read(Binary::Reader reader);

    // A fragment's sample: listed after those of the atom, whatever their form.
    void addSample(quint32 size);
    // A fragment's run of samples of one size, kept as the constant size: false, adding nothing,
    // where samples are listed or the constant size is another.
    bool addConstantSamples(qint64 count, quint32 size);
    // 0, with a warning, outside the table.
    qint64 sampleSize(qint64 sample) const;
    // The bytes of samples from..to-1.
    qint64 sizeOfRange(qint64 from, qint64 to) const;
    qint64 sampleCount() const { return m_count; }
    quint32 constantSize() const { return m_constant; }

private:
    // The bytes of samples 0..sample-1.
    qint64 bytesBefore(qint64 sample) const;

    quint32 m_constant = 0;
    // The samples of the constant size, first; listed samples follow them.
    qint64 m_constantCount = 0;
    qint64 m_count = 0;
    // The bytes before each listed sample, and their total last: a range is one subtraction, so
    // finding a sample in a chunk of thousands costs no walk.
    std::vector<qint64> m_starts{0};
};

// "stco" and "co64".
class ChunkOffsetTable
{
public:
    virtual ~ChunkOffsetTable();
    static std::unique_ptr<ChunkOffsetTable> read(Binary::Reader reader, bool wide);

    // Absent, with a warning, outside the table.
    std::optional<qint64> chunkOffset(qint64 chunk) const;
    void append(qint64 offset) { m_offsets.push_back(offset); }
    qint64 chunkCount() const { return qint64(m_offsets.size()); }

private:
    std::vector<qint64> m_offsets;
};

// "stss" and "stps": 1-based sample numbers.
class SyncSampleTable
{
public:
    virtual ~SyncSampleTable();
    static std::unique_ptr<SyncSampleTable> read(Binary::Reader reader);

    void add(qint64 number);
    // Every number from 1 to `last`, without a list entry each.
    void addAllUpTo(qint64 last) { m_allUpTo = qMax(m_allUpTo, last); }
    bool contains(qint64 number) const;
    bool isEmpty() const { return m_allUpTo == 0 && m_numbers.empty(); }

private:
    qint64 m_allUpTo = 0;
    // Sorted, without duplicates.
    std::vector<qint64> m_numbers;
};

} // namespace Mov
