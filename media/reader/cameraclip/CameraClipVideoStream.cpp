#include "media/reader/cameraclip/CameraClipVideoStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/ByteArrayPacket.h"

namespace Media {

CameraClipVideoStream::CameraClipVideoStream(const char* failureWarning)
    : m_failureWarning(failureWarning)
{
    m_buffer.setPacketLimit(1);
}

bool CameraClipVideoStream::seekTo(int frame)
{
    if (frame < 0 || frame >= frameCount())
        return false;
    m_next = frame;
    m_buffer.reset(frame);
    return true;
}

Mem::Section CameraClipVideoStream::getData()
{
    while (!m_buffer.hasUnconsumed()) {
        if (m_next >= frameCount())
            return Mem::Section();
        const QByteArray picture = decodeFrame(m_next);
        if (picture.isEmpty()) {
            qCWarning(lcReader).noquote() << m_failureWarning << m_next;
            return Mem::Section();
        }
        m_buffer.add(new ByteArrayPacket(picture));
        ++m_next;
    }
    return m_buffer.currentData();
}

} // namespace Media
