/*
 * Presents the reader itself as a picture stream: each call goes straight to the reader, which
 * holds the position. Seeking or reading here therefore moves the reader for its other users too.
 * The geometry is that of the reader's encoding, not of a decoded picture.
 */
#include "media/reader/output/GeneralPictureStream.h"

#include "media/reader/GeneralReader.h"

namespace Media {

GeneralPictureStream::GeneralPictureStream(GeneralReader* reader)
    : m_reader(reader)
{}

GeneralPictureStream::~GeneralPictureStream() = default;

FrameRate GeneralPictureStream::frameRate()
{
    return m_reader->frameRate();
}

Geometry GeneralPictureStream::geometry()
{
    return m_reader->encoding().geometry();
}

int GeneralPictureStream::frameCount()
{
    return m_reader->frameCount();
}

int GeneralPictureStream::pos()
{
    return m_reader->position();
}

bool GeneralPictureStream::seek(int pos)
{
    return m_reader->seek(pos);
}

int GeneralPictureStream::gopStartToDecode(int pos)
{
    return m_reader->gopStartToDecode(pos);
}

int GeneralPictureStream::gopStartAtOrAfter(int pos)
{
    return m_reader->gopStartAtOrAfter(pos);
}

Picture GeneralPictureStream::getPicture()
{
    return m_reader->getPicture();
}

} // namespace Media
