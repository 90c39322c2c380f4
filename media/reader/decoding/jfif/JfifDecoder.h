#pragma once

#include "media/reader/decoding/VideoDecoder.h"

#include <QtGui/QImage>

namespace Media {

// JFIF video frames through Qt's JPEG reader: a progressive frame is one JPEG image, an interlaced
// one two images back to back, one per field, woven into one frame.
class JfifDecoder : public VideoDecoder
{
public:
    explicit JfifDecoder(const Encoding& encoding);
    ~JfifDecoder() override;

    int initialize() override { return InitReady; }
    // One packet into a BGRA picture: 2 with `consumed` its length, or 0 with a warning.
    int decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped) override;
    bool flush() override { return true; }
    bool haveFrame() override { return m_frameReady && !m_current.isNull(); }
    // The picture, valid until the next packet.
    Picture frame() override;
    void notifySeeked() override;

private:
    QImage m_image;
    Mem::BlockPtr m_imageHolder;
    Picture m_current;
    bool m_frameReady = false;
};

} // namespace Media
