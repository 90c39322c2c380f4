/*
 * Reads the atoms of one "stbl" into separate tables and answers questions about samples by
 * combining them. A time is turned into a sample by the stts table, the sample into a chunk by
 * stsc, the chunk into a file offset by stco or co64, and the sizes of the samples ahead of it in
 * the chunk give its exact place. Movie fragments extend the same tables: alignFragmentTime()
 * settles the time of the last sample so far, appendRun() opens the chunk, and appendSample() then
 * adds the samples one by one. Lookups rely on the required tables that read() insists on.
 */
#include "media/reader/mov/SampleTable.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mov/MovAtoms.h"

#include <limits>
#include <utility>

namespace Mov {

namespace SampleTableReading {

// The reader starts after the entry's size field. An entry of size 16 has 12 bytes here (4 format,
// 6 reserved, 2 index) and is accepted with empty data; one that has more bytes, but whose bytes
// cannot be read, is refused.
std::optional<SampleDescriptionEntry> readDescriptionEntry(Binary::Reader reader)
{
    SampleDescriptionEntry entry;
    entry.format = reader.readBytes(4);
    if (entry.format.size() < 4 || !reader.skipBytes(6))
        return std::nullopt;
    const std::optional<quint16> index = reader.readUInt16();
    if (!index)
        return std::nullopt;
    entry.dataReferenceIndex = *index;
    if (reader.bytesLeft() <= 0)
        return entry;
    entry.data = readWhole(reader.subReaderToEnd(), "stsd entry");
    if (entry.data.isEmpty())
        return std::nullopt;
    return entry;
}

std::optional<QVector<SampleDescriptionEntry>> readDescriptions(Binary::Reader reader)
{
    // Version and flags, which are not looked at.
    if (!reader.skipBytes(4))
        return std::nullopt;
    const std::optional<quint32> count = reader.readUInt32();
    if (!count)
        return std::nullopt;
    if (*count == 0) {
        qCWarning(Media::lcFileFormat) << "Mov::Reader: no stsd entries" << reader.sourceName();
        return std::nullopt;
    }
    QVector<SampleDescriptionEntry> entries;
    for (quint32 i = 0; i < *count; ++i) {
        const std::optional<quint32> size = reader.readUInt32();
        // Each entry is at least its size, format, reserved bytes and index, and lies in the atom.
        if (!size || *size < 16 || qint64(*size) - 4 > reader.bytesLeft()) {
            qCWarning(Media::lcFileFormat) << "Mov::SampleTable: bad stsd entry size" << size.value_or(0)
                                           << reader.sourceName() << "at" << reader.position();
            return std::nullopt;
        }
        // The size counts its own 4 bytes, which are already read, so the entry gets size - 4
        // bytes. The outer reader is then moved by the same amount, however much of the entry was
        // parsed.
        const std::optional<SampleDescriptionEntry> entry
            = readDescriptionEntry(reader.createSubReader(reader.position(), qint64(*size) - 4));
        if (!entry || !reader.skipBytes(qint32(*size - 4)))
            return std::nullopt;
        entries.append(*entry);
    }
    // The count is not 0 and each entry was appended, so first() exists. The loop runs on after a
    // refusal so that each differing format is logged.
    bool refused = false;
    const QByteArray first = entries.first().format;
    for (int i = 1; i < entries.size(); ++i) {
        const QByteArray format = entries.at(i).format;
        if (format == first)
            continue;
        qCWarning(Media::lcFileFormat) << "Mov::SampleTable:"
                                       << "multiple stsd entries with different formats, index::" << format
                                       << "first:" << first;
        // AVdh and AVdn may stand together in one track, in either order, with no more than the
        // warning. Any other mix, such as avc1 followed by AVdh, refuses the table.
        const bool avid = (format == "AVdh" || format == "AVdn") && (first == "AVdh" || first == "AVdn");
        if (!avid)
            refused = true;
    }
    if (refused)
        return std::nullopt;
    return entries;
}

} // namespace SampleTableReading

using namespace SampleTableReading;

SampleTable::~SampleTable() = default;

// Goes once through the child atoms in file order. A table that fails to read fails the whole
// sample table, unknown types are passed over, and a second atom of the same type replaces the
// first.
std::unique_ptr<SampleTable> SampleTable::read(Binary::Reader stbl)
{
    auto table = std::make_unique<SampleTable>();
    Parser parser(stbl);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        const AtomType& type = atom.type();
        const Binary::Reader payload = parser.subReader(atom);
        bool ok = true;
        if (type == "stsd") {
            std::optional<QVector<SampleDescriptionEntry>> descriptions = readDescriptions(payload);
            ok = bool(descriptions);
            if (ok)
                table->m_descriptions = *descriptions;
        } else if (type == "stts") {
            table->m_timeToSample = TimeToSampleTable::read(payload);
            ok = bool(table->m_timeToSample);
        } else if (type == "stsc") {
            table->m_sampleToChunk = SampleToChunkTable::read(payload);
            ok = bool(table->m_sampleToChunk);
        } else if (type == "stsz") {
            table->m_sampleSizes = SampleSizeTable::read(payload);
            ok = bool(table->m_sampleSizes);
        } else if (type == "stco" || type == "co64") {
            // Both atoms fill the same table; co64 has 64-bit offsets where stco has 32-bit ones.
            table->m_chunkOffsets = ChunkOffsetTable::read(payload, type == "co64");
            ok = bool(table->m_chunkOffsets);
        } else if (type == "stss") {
            table->m_syncSamples = SyncSampleTable::read(payload);
            ok = bool(table->m_syncSamples);
            // A table that lists no sample says nothing, as if there were none (every sample a sync
            // sample), as ffmpeg reads it: a writer of intra codings may leave it empty.
            if (ok && table->m_syncSamples->isEmpty())
                table->m_syncSamples.reset();
        } else if (type == "stps") {
            // Has the layout of stss. An empty table may stay here, as it gives the same answer as
            // none.
            table->m_partialSyncSamples = SyncSampleTable::read(payload);
            ok = bool(table->m_partialSyncSamples);
        } else if (type == "ctts") {
            table->m_compositionOffsets = ComposTimeToSampleTable::read(payload);
            ok = bool(table->m_compositionOffsets);
        }
        if (!ok)
            return nullptr;
    }
    // Every lookup below leans on these; a table without them describes no sample.
    if (table->m_descriptions.isEmpty() || !table->m_timeToSample || !table->m_sampleToChunk || !table->m_sampleSizes
        || !table->m_chunkOffsets) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleTable: missing stsd, stts, stsc, stsz or stco"
                                       << stbl.sourceName() << "at" << stbl.section().start();
        return nullptr;
    }
    return table;
}

// read() refuses a table without descriptions, so there is a first one. All entries share its
// format, except for the AVdh and AVdn mix.
QByteArray SampleTable::format() const
{
    return m_descriptions.first().format;
}

QByteArray SampleTable::firstDescriptionData() const
{
    return m_descriptions.first().data;
}

// The count comes from the sizes, not from stts, whose own count can differ in a damaged file.
qint64 SampleTable::sampleCount() const
{
    return m_sampleSizes->sampleCount();
}

qint64 SampleTable::sampleDuration(qint64 sample) const
{
    return m_timeToSample->sampleDuration(sample);
}

qint64 SampleTable::decodeTime(qint64 sample) const
{
    return m_timeToSample->decodeTime(sample);
}

qint64 SampleTable::totalDuration() const
{
    return m_timeToSample->totalDuration();
}

bool SampleTable::hasConstantDurations() const
{
    return m_timeToSample->hasConstantDuration();
}

bool SampleTable::hasConstantDurationsButShortLast() const
{
    return m_timeToSample->hasConstantDurationButShortLast();
}

// The end is exclusive: with a total of 2000 the last valid time is 1999, and a track that lasts
// nothing has no valid time. The sample found comes from stts alone, so location() checks it
// against the size table again.
std::optional<qint64> SampleTable::sampleAtTime(qint64 time) const
{
    if (time < 0 || time >= totalDuration()) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleTable: time out of range" << time << totalDuration();
        return std::nullopt;
    }
    return m_timeToSample->sampleAtTime(time);
}

// Samples of a chunk lie one after another, so a sample starts at the chunk's offset plus the
// sizes of those before it. With a constant size of 4, a chunk at 5000 whose first sample is 10
// puts sample 13 at 5012.
Binary::Section SampleTable::location(qint64 sample) const
{
    if (sample < 0 || sample >= sampleCount())
        return {};
    const std::optional<SampleToChunkTable::Chunk> chunk = m_sampleToChunk->chunkOfSample(sample);
    if (!chunk)
        return {};
    const std::optional<qint64> offset = m_chunkOffsets->chunkOffset(chunk->chunk);
    // A negative offset marks one that was too large to represent.
    if (!offset || *offset < 0)
        return {};
    // A size given by setConstantSampleSize() takes precedence over those of stsz.
    if (m_constantSampleSize)
        return {*offset + *m_constantSampleSize * (sample - chunk->firstSample), *m_constantSampleSize};
    return {*offset + m_sampleSizes->sizeOfRange(chunk->firstSample, sample), m_sampleSizes->sampleSize(sample)};
}

Binary::Section SampleTable::locationAtTime(qint64 time) const
{
    const std::optional<qint64> sample = sampleAtTime(time);
    return sample ? location(*sample) : Binary::Section();
}

// The range stops at the chunk's end, because the next chunk may lie elsewhere in the file. If the
// chunk holds samples 100 to 149 and the time falls on 130, a maxSamples of 64 gives 20. Each
// failure leaves the count at 0.
Binary::Section SampleTable::findSampleByIndex(qint64 time, qint64 maxSamples, qint64* count) const
{
    *count = 0;
    const std::optional<qint64> sample = sampleAtTime(time);
    if (!sample)
        return {};
    const std::optional<SampleToChunkTable::Chunk> chunk = m_sampleToChunk->chunkOfSample(*sample);
    if (!chunk)
        return {};
    const qint64 n = qMin(chunk->firstSample + chunk->samplesPerChunk - *sample, maxSamples);
    if (n <= 0)
        return {};
    const Binary::Section a = location(*sample);
    const Binary::Section b = location(*sample + n - 1);
    if (a.isNull() || b.isNull())
        return {};
    if (a.length() != b.length()) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleTable::findSampleByIndex: sample sizes differ";
        return {};
    }
    *count = n;
    return {a.start(), b.end() - a.start()};
}

qint32 SampleTable::compositionOffset(qint64 sample) const
{
    return m_compositionOffsets ? m_compositionOffsets->offset(sample) : 0;
}

// With composition offsets the first sample decoded need not be the first shown. Decode times 0,
// 1, 2 with offsets 2, 3, -1 give 2, 4, 1, so the result is 1. The first sample sets the starting
// value, or the initial 0 would win over later times.
qint64 SampleTable::earliestPresentationTime() const
{
    if (!m_compositionOffsets)
        return 0;
    const qint64 n = qMin<qint64>(sampleCount(), 10);
    qint64 earliest = 0;
    for (qint64 sample = 0; sample < n; ++sample) {
        const qint64 time = decodeTime(sample) + compositionOffset(sample);
        if (sample == 0 || time < earliest)
            earliest = time;
    }
    return earliest;
}

// The table holds 1-based numbers, hence the + 1. Without a table the answer is false even though
// every sample is then a sync sample; hasSyncSamples() tells the two cases apart.
bool SampleTable::isSyncSample(qint64 sample) const
{
    return m_syncSamples && m_syncSamples->contains(sample + 1);
}

bool SampleTable::isPartialSyncSample(qint64 sample) const
{
    return m_partialSyncSamples && m_partialSyncSamples->contains(sample + 1);
}

// A size above 0 also makes appendRun() and appendSample() count sound frames, so it has to be set
// before fragments are added.
void SampleTable::setConstantSampleSize(qint64 size)
{
    m_constantSampleSize = size;
}

qint64 SampleTable::firstSampleSize() const
{
    if (m_constantSampleSize)
        return *m_constantSampleSize;
    return sampleCount() > 0 ? m_sampleSizes->sampleSize(0) : 0;
}

void SampleTable::appendRun(qint64 count, qint64 chunkOffset)
{
    // Each sample of a run of sound frames becomes a chunk of its own (appendSample).
    if (m_constantSampleSize && *m_constantSampleSize > 0)
        return;
    if (!m_syncSamples) {
        // Without a sync table every sample so far was a sync sample; fragments flag theirs.
        m_syncSamples = std::make_unique<SyncSampleTable>();
        // Marks the samples already present, which would otherwise stop being sync samples once
        // the table exists.
        m_syncSamples->addAllUpTo(sampleCount());
    }
    // chunkCount() is the 0-based index of the new chunk only until its offset is appended, so
    // this order matters.
    m_sampleToChunk->addEntry(m_chunkOffsets->chunkCount(), count);
    m_chunkOffsets->append(chunkOffset);
}

void SampleTable::alignFragmentTime(qint64 fragmentTime, qint64 firstDuration)
{
    // The table counts from its first sample: a file whose fragments begin past 0 (a live stream
    // recorded from its middle) is measured from its first fragment's time.
    if (m_timeToSample->sampleCount() == 0) {
        // If the first fragment starts at 90000, a later one at 93000 is placed at 3000.
        m_fragmentTimeOrigin = fragmentTime;
        return;
    }
    const qint64 decodeTime = fragmentTime - m_fragmentTimeOrigin;
    // The last sample is one that repeats a time and lasts nothing, so the new time ends the
    // sample before it. The flag holds only while that repeat is still the last sample.
    if (std::exchange(m_lastRepeats, false)) {
        m_timeToSample->endSampleBeforeLastAt(decodeTime);
        return;
    }
    // With a last sample starting at 960 and a fragment also at 960 whose first sample lasts 40,
    // the last sample ends at 1000 and the next one appended gets duration 0.
    if (decodeTime == m_timeToSample->lastSampleStart() && firstDuration > 0) {
        m_timeToSample->endLastSampleAt(decodeTime + firstDuration);
        m_repeatNext = true;
    } else if (decodeTime != m_timeToSample->totalDuration()) {
        m_timeToSample->endLastSampleAt(decodeTime);
    }
}

void SampleTable::appendSample(qint64 offset, quint32 size, qint64 duration, bool sync,
                               std::optional<qint32> compositionOffset)
{
    if (m_constantSampleSize && *m_constantSampleSize > 0) {
        // A writer's sample of uncompressed sound is a run of frames (qtmux's: 1920 frames of 4
        // bytes, lasting 1920); the table counts frames, as the movie header's tables do.
        const qint64 frames = size / *m_constantSampleSize;
        if (frames <= 0 || size % *m_constantSampleSize != 0 || duration < 0) {
            qCWarning(Media::lcFileFormat) << "Mov::SampleTable: trun sample of" << size
                                           << "bytes is no whole number of sound frames of" << *m_constantSampleSize;
            return;
        }
        // This check and the next come before the time and chunk tables change, so a refused
        // sample leaves all tables in step.
        if (m_timeToSample->totalDuration() > std::numeric_limits<qint64>::max() - duration) {
            qCWarning(Media::lcFileFormat) << "Mov::SampleTable: trun sound frames ignored: their time overflows";
            return;
        }
        if (!m_sampleSizes->addConstantSamples(frames, quint32(*m_constantSampleSize))) {
            qCWarning(Media::lcFileFormat) << "Mov::SampleTable: trun sound frames beside listed stsz sizes ignored";
            return;
        }
        // The division's remainder goes to the last frame, which keeps the total exact: 1000 over
        // 300 frames is 299 frames of 3 and one of 103.
        const qint64 step = duration / frames;
        m_timeToSample->addEntry(frames - 1, step);
        m_timeToSample->addEntry(1, duration - step * (frames - 1));
        m_sampleToChunk->addEntry(m_chunkOffsets->chunkCount(), frames);
        m_chunkOffsets->append(offset);
        return;
    }
    const qint64 sample = sampleCount();
    // The repeat mark applies to one sample only; the next one has its own duration again.
    m_lastRepeats = std::exchange(m_repeatNext, false);
    if (!m_timeToSample->addEntry(1, m_lastRepeats ? 0 : duration)) {
        qCWarning(Media::lcFileFormat) << "Mov::SampleTable: trun sample" << sample << "ignored: its time overflows";
        return;
    }
    if (sync)
        m_syncSamples->add(sample + 1);
    if (compositionOffset || m_compositionOffsets) {
        if (!m_compositionOffsets)
            m_compositionOffsets = std::make_unique<ComposTimeToSampleTable>();
        // Samples without an offset of their own (the movie header's, a run without offsets) have 0.
        const qint64 missing = sample - m_compositionOffsets->sampleCount();
        if (missing > 0)
            m_compositionOffsets->addEntry(missing, 0);
        m_compositionOffsets->addEntry(1, compositionOffset.value_or(0));
    }
    // Raises sampleCount(), so it belongs after the steps that number the new sample.
    m_sampleSizes->addSample(size);
}

} // namespace Mov
