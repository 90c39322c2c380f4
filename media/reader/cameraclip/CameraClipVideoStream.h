#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/container/VideoStream.h"
#include "media/reader/packet/StreamPacketBuffer.h"

#include <QtCore/QByteArray>

namespace Media {

// A video track of a camera clip read through its maker's SDK: each packet is one picture the SDK
// has already decoded, one frame a packet, numbered by frame.
class CameraClipVideoStream : public VideoStream
{
public:
    // `failureWarning` begins the warning of a frame that does not decode.
    explicit CameraClipVideoStream(const char* failureWarning);

    Mem::Section getPacketByIndex(int index) override { return m_buffer.packetData(index); }
    Mem::Section getData() override;
    void consume(int bytes) override { m_buffer.consume(bytes); }
    void* codecContext() override { return nullptr; }
    qint64 displayDelta(int) override { return 0; }

    // Sets the encoding up from the clip at its current decode size; always true.
    virtual bool setUpEncoding() = 0;
    Encoding encoding() const { return m_encoding; }
    // False for a frame before the start or at or past the end.
    bool seekTo(int frame);
    int nextFrame() const { return m_next; }

protected:
    // The SDK's picture of a frame; empty when it does not decode.
    virtual QByteArray decodeFrame(int frame) = 0;
    void setEncoding(const Encoding& encoding) { m_encoding = encoding; }

private:
    Encoding m_encoding;
    const char* m_failureWarning;
    int m_next = 0;
    StreamPacketBuffer m_buffer;
};

} // namespace Media
