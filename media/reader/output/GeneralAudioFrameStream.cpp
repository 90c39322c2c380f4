/*
 * Serves audio without pictures, cut into pieces one frame long at a rate set from outside.
 * setFrameRate() has to come before getAudio(), which takes the length of each piece from that
 * rate.
 */
#include "media/reader/output/GeneralAudioFrameStream.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/output/UncompressedAudioStream.h"

namespace Media {

GeneralAudioFrameStream::GeneralAudioFrameStream(GeneralReader* reader)
    : GeneralFrameStreamBase(reader)
{}

GeneralAudioFrameStream::~GeneralAudioFrameStream() = default;

bool GeneralAudioFrameStream::seek(int pos)
{
    UncompressedAudioStream* audio = reader()->outAudioStream();
    return audio && audio->seekAudio(pos);
}

InterleavedAudio GeneralAudioFrameStream::getAudio()
{
    // Without a rate a frame has no length in samples, so the result is empty audio.
    if (m_frameRate.isNull()) {
        qCWarning(lcReader) << "GeneralAudioFrameStream::getAudio - no frame rate has been set";
        return {};
    }
    if (!reader()->outAudioStream())
        return {};
    return reader()->audioForNextFrame(m_frameRate);
}

} // namespace Media
