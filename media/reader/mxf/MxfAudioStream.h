#pragma once

#include "media/reader/container/AudioStream.h"

namespace Media {

// The common base of the MXF audio streams.
class MxfAudioStream : public AudioStream
{
public:
    virtual bool seek(int frame) = 0;
};

} // namespace Media
