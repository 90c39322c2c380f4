#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/decoding/VideoDecoder.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <functional>
#include <memory>

namespace Media {

class Container;
class VideoStream;

// Which video decoder serves a container's video, by the encoding type of its encoding. A table of
// makers: each is given a copy of the container's encoding with the container and its first video
// stream, for the decoders that also take the frame rate, the codec context or the palette.
class VideoDecoderChoice
{
public:
    using Maker = std::function<std::unique_ptr<VideoDecoder>(const Encoding& encoding, Container& container,
                                                              VideoStream& stream)>;

    // An empty table: every encoding type is refused.
    VideoDecoderChoice() = default;
    // The decoders of this build, with the refusals that have a reason of their own (CineForm).
    static VideoDecoderChoice standard();

    // Serves each of `types` with `maker`, in place of what served it before.
    void add(const QList<qint32>& types, const Maker& maker);
    bool handles(qint32 type) const { return m_makers.contains(type); }

    // The decoder for the container's encoding; null, with a warning naming the type, when the table
    // has none or its maker refuses.
    std::unique_ptr<VideoDecoder> decoderFor(Container& container, VideoStream& stream) const;

private:
    QHash<qint32, Maker> m_makers;
};

} // namespace Media
