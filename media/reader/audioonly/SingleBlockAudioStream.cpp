/*
 * Hands out the sample bytes of one contiguous run on a device that the stream does not own.
 * getData() returns the unread rest of the current chunk without advancing; consume() advances,
 * and once the chunk is used up the next getData() reads another. Reads go on from the device's
 * own position, so nothing else may move it between calls.
 */
#include "media/reader/audioonly/SingleBlockAudioStream.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QIODevice>

namespace Media {

SingleBlockAudioStream::SingleBlockAudioStream(const AudioEncoding& encoding, int frequency, int channels,
                                               qint64 sampleCount, QIODevice* device, qint64 dataStart)
    : m_encoding(encoding)
    , m_frequency(frequency)
    , m_channels(channels)
    , m_sampleCount(qMax<qint64>(0, sampleCount))
    , m_device(device)
    , m_dataStart(dataStart)
{
    // m_nextSample keeps its -1 unless the seek succeeds. getData() takes a negative value as the
    // end before it touches the device, which covers a null device too.
    if (m_device && m_device->seek(m_dataStart))
        m_nextSample = 0;
    else
        qCWarning(lcReader) << "SingleBlockAudioStream: failed to seek to" << m_dataStart;
}

SingleBlockAudioStream::~SingleBlockAudioStream() = default;

// The samples are one block without packets: there is no packet to name by index.
Mem::Section SingleBlockAudioStream::getPacketByIndex(int index)
{
    qCWarning(lcReader) << "SingleBlockAudioStream::getPacketByIndex: no packets in one block of samples; null for"
                        << index << "in" << origin().url();
    return {};
}

Mem::Section SingleBlockAudioStream::getData()
{
    const bool chunkEmpty = !m_chunk || m_chunkStart >= m_chunk->size();
    if (chunkEmpty) {
        if (m_nextSample < 0 || m_nextSample >= m_sampleCount)
            return {};
        const qint64 frames = qMin<qint64>(m_sampleCount - m_nextSample, ChunkFrames);
        // Sixteen-bit stereo takes 2 * 2 = 4 bytes a frame, so a full chunk wants 40000 bytes. No
        // channels gives 0, which the check below treats as no data.
        const qint64 frameBytes = qint64(m_encoding.bits() / 8) * m_channels;
        const qint64 wanted = frameBytes * frames;
        if (wanted <= 0)
            return {};
        m_chunk = Mem::Block::create(wanted);
        m_chunkStart = 0;
        if (!m_chunk)
            return {};
        const qint64 position = m_device->pos();
        const qint64 got = m_device->read(reinterpret_cast<char*>(m_chunk->data()), wanted);
        if (got != wanted) {
            // The short chunk stays current; the next call hands it out and then stops.
            if (got < 0)
                qCWarning(lcReader) << "SingleBlockAudioStream::failed to read at" << position << "in"
                                    << origin().url().toString() << m_device->errorString();
            else
                qCWarning(lcReader) << "SingleBlockAudioStream::failed to read at" << position << "in"
                                    << origin().url().toString() << ": the file ends after" << got << "of" << wanted
                                    << "bytes";
            // Cut to whole frames to keep the channels aligned: with 4-byte frames, 4003 bytes
            // read leave 4000.
            const qint64 whole = got > 0 ? got - got % frameBytes : 0;
            m_chunk = Mem::Block::create(QByteArray(reinterpret_cast<const char*>(m_chunk->data()), int(whole)));
            m_nextSample = m_sampleCount;
            return {};
        }
        m_nextSample += frames;
    }
    return Mem::Section(m_chunk).mid(m_chunkStart);
}

void SingleBlockAudioStream::consume(int bytes)
{
    if (!m_chunk || bytes <= 0)
        return;
    // Added in 64 bits and capped at the chunk's size, so too large a count ends this chunk
    // without skipping into the next.
    m_chunkStart = int(qMin<qint64>(qint64(m_chunkStart) + bytes, m_chunk->size()));
}

} // namespace Media
