/*
 * Answers requests for frames, audio and stream facts by forwarding them to one GeneralReader,
 * asking it again on every call rather than keeping copies. Audio is the part with conditions: the
 * reader may have no output audio stream, and getAudio also needs m_frameRate to be set first.
 * Without them the callers get empty values or false.
 */
#include "media/reader/frames/GeneralAudioFrameStream.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/ReaderLogging.h"
#include "media/reader/audio/UncompressedAudioStream.h"

namespace Media {

GeneralAudioFrameStream::GeneralAudioFrameStream(GeneralReader* reader)
    : m_reader(reader)
{}

GeneralAudioFrameStream::~GeneralAudioFrameStream() = default;

// Moves the audio only; no picture seek is made here. False means either that there is no audio
// stream or that it refused the position.
bool GeneralAudioFrameStream::seek(int pos)
{
    UncompressedAudioStream* audio = m_reader->outAudioStream();
    return audio && audio->seekAudio(pos);
}

Frame GeneralAudioFrameStream::getFrame()
{
    return m_reader->getFrame();
}

InterleavedAudio GeneralAudioFrameStream::getAudio()
{
    // The reader is asked for one frame's worth of audio at this rate, so a null rate is a
    // caller's mistake and is logged. A missing audio stream below is an ordinary case and returns
    // empty silently.
    if (m_frameRate.isNull()) {
        qCWarning(lcReader) << "GeneralAudioFrameStream::getAudio - no frame rate has been set";
        return {};
    }
    if (!m_reader->outAudioStream())
        return {};
    return m_reader->audioForNextFrame(m_frameRate);
}

std::optional<AspectRatio> GeneralAudioFrameStream::displayAspectRatio()
{
    return m_reader->results().displayAspectRatio;
}

AudioSpec GeneralAudioFrameStream::decodedAudioSpec()
{
    UncompressedAudioStream* audio = m_reader->outAudioStream();
    return audio ? audio->decodedSpec() : AudioSpec();
}

bool GeneralAudioFrameStream::hasRawEssencePicture()
{
    return m_reader->rawEssencePictureSize() > 0;
}

int GeneralAudioFrameStream::rawEssencePictureSize()
{
    return m_reader->rawEssencePictureSize();
}

bool GeneralAudioFrameStream::reportedFlag()
{
    return m_reader->options().reportedFlag;
}

Encoding GeneralAudioFrameStream::encoding()
{
    return m_reader->encoding();
}

Encoding GeneralAudioFrameStream::decodedEncoding()
{
    return m_reader->decodedEncoding();
}

bool GeneralAudioFrameStream::hasRawEssenceAudio()
{
    return m_reader->rawEssenceAudioSize() > 0;
}

int GeneralAudioFrameStream::rawEssenceAudioSize()
{
    return m_reader->rawEssenceAudioSize();
}

bool GeneralAudioFrameStream::rawDecodedAudio()
{
    return m_reader->options().rawDecodedAudio;
}

AudioEncoding GeneralAudioFrameStream::storedAudioEncoding()
{
    return m_reader->storedAudioEncoding();
}

AudioEncoding GeneralAudioFrameStream::deliveredAudioEncoding()
{
    return m_reader->deliveredAudioEncoding();
}

} // namespace Media
