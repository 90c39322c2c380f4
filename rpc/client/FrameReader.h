#pragma once

#include <QtCore/QByteArray>

namespace QRPC {

// Cuts the byte stream of one connection into frames: a qint32 packet id, then the payload as a
// QByteArray (quint32 length, then the bytes). Bytes are appended as they arrive; each complete frame
// is taken once. The work is linear in the bytes however they are split.
class FrameReader
{
public:
    // The largest payload accepted. A length above it (0xFFFFFFFF, the null array, aside) is a broken
    // or hostile peer: nothing is allocated for it and the stream cannot be trusted further.
    static constexpr qint64 maxPayloadBytes = 64 * 1024 * 1024;

    enum class Result { Frame, NeedMore, BadLength };

    struct Frame
    {
        qint32 packetID = 0;
        QByteArray payload;
    };

    void append(const QByteArray& bytes);
    // The next complete frame into frame; NeedMore when it has not all arrived; BadLength (and stays
    // so) when its length is above the cap.
    Result next(Frame& frame);
    // The bytes held but not yet framed.
    qint64 bufferedBytes() const { return m_buffer.size() - m_start; }
    // The length of the frame that was refused; 0 before that.
    quint32 badLength() const { return m_badLength; }
    void clear();

private:
    QByteArray m_buffer;
    // Where the first unframed byte lies: frames are not cut from the front one by one, which would
    // copy the rest of a burst again for every frame.
    int m_start = 0;
    quint32 m_badLength = 0;
    bool m_broken = false;
};

} // namespace QRPC
