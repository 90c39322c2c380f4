#include "rpc/client/FrameReader.h"

#include <QtCore/QtEndian>

namespace QRPC {

namespace {

constexpr int frameHeaderBytes = 8;
constexpr quint32 nullArrayLength = 0xFFFFFFFFu;
constexpr int initialCapacityBytes = 4096;

} // namespace

void FrameReader::append(const QByteArray& bytes)
{
    if (m_broken || bytes.isEmpty())
        return;
    // A reserved capacity survives resize(0), so a stream of small frames does not allocate per frame.
    if (m_buffer.capacity() == 0)
        m_buffer.reserve(initialCapacityBytes);
    // Compact once the framed front outweighs the rest, so the buffer stays within twice what is unread.
    if (m_start > 0 && m_start >= m_buffer.size() - m_start) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

FrameReader::Result FrameReader::next(Frame& frame)
{
    if (m_broken)
        return Result::BadLength;
    const qint64 available = m_buffer.size() - m_start;
    if (available < frameHeaderBytes)
        return Result::NeedMore;
    const uchar* header = reinterpret_cast<const uchar*>(m_buffer.constData()) + m_start;
    const qint32 packetID = qFromBigEndian<qint32>(header);
    const quint32 length = qFromBigEndian<quint32>(header + 4);
    qint64 payloadBytes = 0;
    if (length != nullArrayLength) {
        if (length > maxPayloadBytes) {
            m_broken = true;
            m_badLength = length;
            m_buffer.clear();
            m_start = 0;
            return Result::BadLength;
        }
        payloadBytes = length;
    }
    if (available < frameHeaderBytes + payloadBytes)
        return Result::NeedMore;
    frame.packetID = packetID;
    frame.payload = payloadBytes > 0 ? m_buffer.mid(m_start + frameHeaderBytes, int(payloadBytes)) : QByteArray();
    m_start += frameHeaderBytes + int(payloadBytes);
    if (m_start == m_buffer.size()) {
        m_buffer.resize(0);
        m_start = 0;
    }
    return Result::Frame;
}

void FrameReader::clear()
{
    m_buffer.clear();
    m_start = 0;
    m_badLength = 0;
    m_broken = false;
}

} // namespace QRPC
