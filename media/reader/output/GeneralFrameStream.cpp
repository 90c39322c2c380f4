/*
 * Answers frame questions for a reader with video by passing position, seeking and
 * group-of-pictures queries to the picture stream. Start timecode, field order and data tracks
 * come from the reader itself, and audio is consulted only for its raw spec.
 */
#include "media/reader/output/GeneralFrameStream.h"

#include "media/reader/GeneralReader.h"
#include "media/reader/output/PictureStream.h"
#include "media/reader/output/UncompressedAudioStream.h"

#include <limits>

namespace Media {

// Both pointers are fetched once and kept, so the reader must have created its streams before this
// one.
GeneralFrameStream::GeneralFrameStream(GeneralReader* reader)
    : GeneralFrameStreamBase(reader)
    , m_pictures(reader->pictureStream())
    , m_audio(reader->outAudioStream())
{}

GeneralFrameStream::~GeneralFrameStream() = default;

int GeneralFrameStream::startFrame()
{
    const qint64 frames = reader()->results().startTimecode.toFrameCount();
    // The 64-bit count is clamped rather than wrapped: 3000000000 becomes 2147483647.
    return int(qBound<qint64>(std::numeric_limits<int>::min(), frames, std::numeric_limits<int>::max()));
}

int GeneralFrameStream::frameCount()
{
    return m_pictures->frameCount();
}

int GeneralFrameStream::pos()
{
    return m_pictures->pos();
}

bool GeneralFrameStream::seek(int pos)
{
    return m_pictures->seek(pos);
}

FrameRate GeneralFrameStream::frameRate()
{
    return m_pictures->frameRate();
}

Geometry GeneralFrameStream::geometry()
{
    return m_pictures->geometry();
}

int GeneralFrameStream::dominance()
{
    // A missing dominance and an explicit Undefined are treated alike, and both end as
    // Progressive.
    const Dominance dominance = reader()->encoding().dominance().value_or(Dominance::Undefined);
    return int(dominance == Dominance::Undefined ? Dominance::Progressive : dominance);
}

AudioSpec GeneralFrameStream::rawDecodedAudioSpec()
{
    // A reader without out-audio gives a default spec.
    return m_audio ? m_audio->rawDecodedSpec() : AudioSpec();
}

bool GeneralFrameStream::hasDataTracks()
{
    return !reader()->results().dataTracks.isEmpty();
}

int GeneralFrameStream::gopStartToDecode(int pos)
{
    return m_pictures->gopStartToDecode(pos);
}

int GeneralFrameStream::gopStartAtOrAfter(int pos)
{
    return m_pictures->gopStartAtOrAfter(pos);
}

DataKind GeneralFrameStream::dataKind()
{
    return reader()->dataKind();
}

bool GeneralFrameStream::hasVariableFrameDurations()
{
    return reader()->hasVariableFrameDurations();
}

} // namespace Media
