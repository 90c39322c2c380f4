#include "media/reader/cameraclip/CameraClipAudioStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/ByteArrayPacket.h"

#include <limits>

namespace Media {

CameraClipAudioStream::CameraClipAudioStream()
{
    m_buffer.setPacketLimit(20);
}

bool CameraClipAudioStream::setNextSample(qint64 sample)
{
    const qint64 perBlock = samplesPerBlock();
    if (perBlock <= 0)
        return false;
    m_next = qBound<qint64>(0, sample, clipSampleCount()) / perBlock;
    m_buffer.reset(int(qMin<qint64>(m_next, std::numeric_limits<int>::max())));
    return true;
}

Mem::Section CameraClipAudioStream::getData()
{
    while (!m_buffer.hasUnconsumed()) {
        const qint64 perBlock = samplesPerBlock();
        // The end: the block after the last sample; packets are blocks, not samples.
        if (perBlock <= 0 || m_next >= std::numeric_limits<qint64>::max() / perBlock
            || m_next * perBlock >= clipSampleCount())
            return Mem::Section();
        const QByteArray block = readBlock(m_next);
        if (block.isEmpty()) {
            // Both makers' audio streams log this text.
            qCWarning(lcReader) << "R3dVideoStream: failed to read packet" << m_next;
            return Mem::Section();
        }
        m_buffer.add(new ByteArrayPacket(block));
        ++m_next;
    }
    return m_buffer.currentData();
}

} // namespace Media
