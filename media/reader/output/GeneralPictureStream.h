#pragma once

#include "media/reader/output/PictureStream.h"

namespace Media {

class GeneralReader;

// The decoded pictures of a general reader with video, one frame at a time.
class GeneralPictureStream : public PictureStream
{
public:
    // `reader` owns this stream.
    explicit GeneralPictureStream(GeneralReader* reader);
    ~GeneralPictureStream() override;

    FrameRate frameRate() override;
    Geometry geometry() override;
    int frameCount() override;
    int pos() override;
    bool seek(int pos) override;
    int gopStartToDecode(int pos) override;
    int gopStartAtOrAfter(int pos) override;
    Picture getPicture() override;

private:
    GeneralReader* m_reader;
};

} // namespace Media
