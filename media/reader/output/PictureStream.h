#pragma once

#include "media/picture/Geometry.h"
#include "media/picture/Picture.h"
#include "media/time/FrameRate.h"

namespace Media {

// The decoded pictures of a reader's video, frame by frame, for thumbnails and scans.
class PictureStream
{
public:
    PictureStream() = default;
    virtual ~PictureStream();
    PictureStream(const PictureStream&) = delete;
    PictureStream& operator=(const PictureStream&) = delete;

    virtual FrameRate frameRate() = 0;
    virtual Geometry geometry() = 0;
    // 0 without video.
    virtual int frameCount() = 0;
    virtual int pos() = 0;
    virtual bool seek(int pos) = 0;
    // The frame decoding must start at to reach `pos`; `pos` itself when none can be named.
    virtual int gopStartToDecode(int pos) = 0;
    virtual int gopStartAtOrAfter(int pos) = 0;
    // The picture at the position, which does not advance; the null picture on failure.
    virtual Picture getPicture() = 0;
};

} // namespace Media
