/*
 * Supplies the answers that suit an ordinary recorded file, so a stream overrides only those that
 * differ for it.
 */
#include "media/reader/output/FrameStream.h"

namespace Media {

FrameStream::~FrameStream() = default;

InterleavedAudio FrameStream::getAudio()
{
    return {};
}

bool FrameStream::isLive()
{
    return false;
}

AudioEncoding FrameStream::audioEncoding()
{
    return AudioEncoding::pcm16le();
}

bool FrameStream::hasVariableFrameDurations()
{
    return false;
}

} // namespace Media
