#pragma once

#include "core/binary/Reader.h"
#include "core/binary/Section.h"
#include "media/reader/mov/SampleTableAtoms.h"

#include <QtCore/QByteArray>
#include <QtCore/QVector>

#include <memory>
#include <optional>

namespace Mov {

// One entry of the sample description atom ("stsd").
struct SampleDescriptionEntry
{
    QByteArray format;
    quint16 dataReferenceIndex = 0;
    // The bytes after the entry's 16-byte header.
    QByteArray data;
};

// A track's sample table ("stbl") in memory: where each sample lies, how long it lasts, which
// samples are sync samples. Sample numbers are 0-based and 64-bit; a location is a byte range of
// the file, the null section when there is none.
class SampleTable
{
public:
    virtual ~SampleTable();

    // None when a description or a table cannot be read, or descriptions are missing or mixed.
    static std::unique_ptr<SampleTable> read(Binary::Reader stbl);

    QByteArray format() const;
    QByteArray firstDescriptionData() const;

    qint64 sampleCount() const;
    qint64 sampleDuration(qint64 sample) const;
    qint64 decodeTime(qint64 sample) const;
    qint64 totalDuration() const;
    bool hasConstantDurations() const;
    bool hasConstantDurationsButShortLast() const;

    std::optional<qint64> sampleAtTime(qint64 time) const;
    Binary::Section location(qint64 sample) const;
    Binary::Section locationAtTime(qint64 time) const;
    // The bytes of up to maxSamples equal-sized samples from the one at `time`, all in its chunk;
    // *count gets how many (0 when none).
    Binary::Section findSampleByIndex(qint64 time, qint64 maxSamples, qint64* count) const;

    qint32 compositionOffset(qint64 sample) const;
    // The smallest presentation time of the first ten samples.
    qint64 earliestPresentationTime() const;
    bool hasCompositionOffsets() const { return bool(m_compositionOffsets); }
    bool hasSyncSamples() const { return bool(m_syncSamples); }
    bool isSyncSample(qint64 sample) const;
    bool isPartialSyncSample(qint64 sample) const;

    void setConstantSampleSize(qint64 size);
    qint64 firstSampleSize() const;

    // A movie fragment's run of `count` samples in one new chunk. Called before the run's samples
    // are appended.
    void appendRun(qint64 count, qint64 chunkOffset);
    // A movie fragment's base decode time, and the duration its run gives its first sample: the last
    // sample so far lasts until that time (writers that put one sample in each fragment leave the
    // durations to these times). A fragment that starts where the last sample did repeats its time:
    // its first sample lasts nothing, and the earlier one keeps the time, as libavformat keeps it.
    // Times count from the base time of the fragment that brings the first sample.
    void alignFragmentTime(qint64 fragmentTime, qint64 firstDuration);
    // One fragment sample at `offset` in the file: its size, duration, whether it is a sync sample,
    // and its composition offset when the run gives one. Uncompressed sound, whose table counts
    // sample frames of a constant size, takes a fragment sample for a chunk of the frames it holds.
    void appendSample(qint64 offset, quint32 size, qint64 duration, bool sync, std::optional<qint32> compositionOffset);

private:
    QVector<SampleDescriptionEntry> m_descriptions;
    std::unique_ptr<TimeToSampleTable> m_timeToSample;
    std::unique_ptr<SampleToChunkTable> m_sampleToChunk;
    std::unique_ptr<SampleSizeTable> m_sampleSizes;
    std::unique_ptr<ChunkOffsetTable> m_chunkOffsets;
    std::unique_ptr<SyncSampleTable> m_syncSamples;
    std::unique_ptr<SyncSampleTable> m_partialSyncSamples;
    std::unique_ptr<ComposTimeToSampleTable> m_compositionOffsets;
    std::optional<qint64> m_constantSampleSize;
    // The next fragment sample repeats the last one's time; the last sample is such a one.
    bool m_repeatNext = false;
    bool m_lastRepeats = false;
    // The base decode time of the fragment that brought the first sample.
    qint64 m_fragmentTimeOrigin = 0;
};

} // namespace Mov
