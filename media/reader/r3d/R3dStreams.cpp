#include "media/reader/r3d/R3dStreams.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/ByteArrayPacket.h"
#include "media/reader/r3d/R3dReader.h"

#include <limits>

namespace Media {

R3dVideoStream::R3dVideoStream(R3d::Reader* reader, int index)
    : m_index(index)
    , m_reader(reader)
{
    m_buffer.setPacketLimit(1);
}

int R3dVideoStream::frameCount()
{
    return m_reader->videoFrameCount();
}

bool R3dVideoStream::setUpEncoding()
{
    const QString redcode = m_reader->redcode();
    // Two-digit ratios first, so that "13:1" is not taken for "3:1".
    static const struct
    {
        const char* ratio;
        Encoding (*encoding)();
    } ratios[] = {
        {"10:1", &Encoding::r3d10to1}, {"11:1", &Encoding::r3d11to1}, {"12:1", &Encoding::r3d12to1},
        {"13:1", &Encoding::r3d13to1}, {"14:1", &Encoding::r3d14to1}, {"15:1", &Encoding::r3d15to1},
        {"16:1", &Encoding::r3d16to1}, {"17:1", &Encoding::r3d17to1}, {"18:1", &Encoding::r3d18to1},
        {"3:1", &Encoding::r3d3to1},   {"4:1", &Encoding::r3d4to1},   {"5:1", &Encoding::r3d5to1},
        {"6:1", &Encoding::r3d6to1},   {"7:1", &Encoding::r3d7to1},   {"8:1", &Encoding::r3d8to1},
        {"9:1", &Encoding::r3d9to1},
    };
    m_encoding = Encoding();
    if (redcode.isEmpty()) {
        qCWarning(lcReader) << "No REDCODE read from file";
    } else {
        for (const auto& row : ratios) {
            if (redcode.contains(QLatin1String(row.ratio))) {
                m_encoding = row.encoding();
                break;
            }
        }
        if (m_encoding.isNull())
            qCWarning(lcReader) << "Read REDCODE: " << redcode;
    }
    if (m_encoding.isNull())
        m_encoding = Encoding::r3d();
    m_encoding.setGeometry(Geometry(m_reader->width(), m_reader->height()));
    return true;
}

bool R3dVideoStream::seekTo(int frame)
{
    if (frame < 0 || frame >= frameCount())
        return false;
    m_next = frame;
    m_buffer.reset(frame);
    return true;
}

Mem::Section R3dVideoStream::getData()
{
    while (!m_buffer.hasUnconsumed()) {
        if (m_next >= frameCount())
            return Mem::Section();
        const QByteArray picture = m_reader->decodeFrame(m_next);
        if (picture.isEmpty()) {
            qCWarning(lcReader) << "R3dVideoStream: failed to read packet" << m_next;
            return Mem::Section();
        }
        m_buffer.add(new ByteArrayPacket(picture));
        ++m_next;
    }
    return m_buffer.currentData();
}

R3dAudioStream::R3dAudioStream(R3d::Reader* reader)
    : m_reader(reader)
{
    m_buffer.setPacketLimit(20);
}

int R3dAudioStream::channelCount()
{
    return m_reader->audioChannelCount();
}

int R3dAudioStream::frequency()
{
    return m_reader->audioSampleRate();
}

std::optional<qint64> R3dAudioStream::sampleCount()
{
    return m_reader->audioSampleCount();
}

bool R3dAudioStream::setNextSample(qint64 sample)
{
    const qint64 perBlock = m_reader->audioSamplesPerBlock();
    if (perBlock <= 0)
        return false;
    m_next = qBound<qint64>(0, sample, m_reader->audioSampleCount()) / perBlock;
    m_buffer.reset(int(qMin<qint64>(m_next, std::numeric_limits<int>::max())));
    return true;
}

Mem::Section R3dAudioStream::getData()
{
    while (!m_buffer.hasUnconsumed()) {
        const qint64 perBlock = m_reader->audioSamplesPerBlock();
        // The end: the block after the last sample; packets are blocks, not samples.
        if (perBlock <= 0 || m_next * perBlock >= m_reader->audioSampleCount())
            return Mem::Section();
        const QByteArray block = m_reader->readAudioBlock(m_next);
        if (block.isEmpty()) {
            qCWarning(lcReader) << "R3dVideoStream: failed to read packet" << m_next;
            return Mem::Section();
        }
        m_buffer.add(new ByteArrayPacket(block));
        ++m_next;
    }
    return m_buffer.currentData();
}

} // namespace Media
