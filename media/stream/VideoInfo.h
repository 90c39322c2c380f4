/*
 * Ties together where a video stream comes from, how it is encoded and the descriptor its reader
 * found, as a plain value type.
 */
#pragma once

#include "media/encoding/Encoding.h"
#include "media/stream/DescriptorBase.h"
#include "media/stream/StreamOrigin.h"

namespace Media {

// What one video stream of a file holds.
class VideoInfo
{
public:
    VideoInfo() = default;
    VideoInfo(const StreamOrigin& origin, const Encoding& encoding)
        : m_origin(origin)
        , m_encoding(encoding)
    {}

    const StreamOrigin& origin() const { return m_origin; }
    const Encoding& encoding() const { return m_encoding; }
    void setEncoding(const Encoding& encoding) { m_encoding = encoding; }
    const VideoDescriptor& descriptor() const { return m_descriptor; }
    // The getter is read-only, so to change the descriptor, copy it, alter the copy and set it
    // back here.
    void setDescriptor(const VideoDescriptor& descriptor) { m_descriptor = descriptor; }

private:
    StreamOrigin m_origin;
    Encoding m_encoding;
    VideoDescriptor m_descriptor;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::VideoInfo)
