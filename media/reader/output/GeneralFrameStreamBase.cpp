/*
 * Forwards the questions that need no picture stream to the owning reader, so both the video and
 * the audio-only stream share one answer. Encodings and raw essence sizes are asked of the reader,
 * while two flags come straight from its options. Nothing is cached here except the reader
 * pointer, so each call reflects the reader's present state.
 */
#include "media/reader/output/GeneralFrameStreamBase.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/output/UncompressedAudioStream.h"

namespace Media {

GeneralFrameStreamBase::GeneralFrameStreamBase(GeneralReader* reader)
    : m_reader(reader)
{}

GeneralFrameStreamBase::~GeneralFrameStreamBase() = default;

Frame GeneralFrameStreamBase::getFrame()
{
    return m_reader->getFrame();
}

std::optional<AspectRatio> GeneralFrameStreamBase::displayAspectRatio()
{
    return m_reader->results().displayAspectRatio;
}

AudioSpec GeneralFrameStreamBase::decodedAudioSpec()
{
    // The audio stream is looked up at each call and may be null, in which case a default spec is
    // returned.
    UncompressedAudioStream* audio = m_reader->outAudioStream();
    return audio ? audio->decodedSpec() : AudioSpec();
}

bool GeneralFrameStreamBase::hasRawEssencePicture()
{
    return m_reader->hasRawEssencePicture();
}

int GeneralFrameStreamBase::rawEssencePictureSize()
{
    return m_reader->rawEssencePictureSize();
}

bool GeneralFrameStreamBase::reportedFlag()
{
    return m_reader->options().reportedFlag;
}

Encoding GeneralFrameStreamBase::encoding()
{
    return m_reader->encoding();
}

Encoding GeneralFrameStreamBase::decodedEncoding()
{
    return m_reader->decodedEncoding();
}

bool GeneralFrameStreamBase::hasRawEssenceAudio()
{
    return m_reader->hasRawEssenceAudio();
}

int GeneralFrameStreamBase::rawEssenceAudioSize()
{
    return m_reader->rawEssenceAudioSize();
}

bool GeneralFrameStreamBase::rawDecodedAudio()
{
    return m_reader->options().rawDecodedAudio;
}

AudioEncoding GeneralFrameStreamBase::storedAudioEncoding()
{
    return m_reader->storedAudioEncoding();
}

AudioEncoding GeneralFrameStreamBase::deliveredAudioEncoding()
{
    return m_reader->deliveredAudioEncoding();
}

} // namespace Media
