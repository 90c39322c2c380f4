#include "media/reader/decoding/VideoDecoder.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

VideoDecoder::VideoDecoder(const Encoding& encoding)
    : m_encoding(encoding)
{}

VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::setDecodeMode(int)
{
    return 0;
}

// Only a decoder whose initialize() asks for data reads any; one that asks without reading it fails.
int VideoDecoder::initializeWithData(const Mem::Section&, int&)
{
    qCWarning(lcReader) << "VideoDecoder::initializeWithData: this decoder reads no set-up data";
    return InitFailed;
}

int VideoDecoder::initializeAtEndOfData()
{
    return InitNeedsData;
}

void VideoDecoder::setPicturesToDrop(int)
{}

bool VideoDecoder::isDisposable(const Mem::Section&)
{
    return false;
}

bool VideoDecoder::isReference(const Mem::Section&)
{
    return false;
}

int VideoDecoder::frameType(const Mem::Section&)
{
    return NoFrameType;
}

int VideoDecoder::packetInfo(const Mem::Section&)
{
    return 0;
}

std::optional<Timecode> VideoDecoder::timecode()
{
    return std::nullopt;
}

bool VideoDecoder::nextPictureIsWhole() const
{
    return true;
}

bool VideoDecoder::plansRunUps() const
{
    return false;
}

RunUpPlan VideoDecoder::planRunUp(const std::vector<Mem::Section>&, int)
{
    return {};
}

int VideoDecoder::packetDelay() const
{
    return -1;
}

const Encoding& VideoDecoder::outputEncoding() const
{
    return m_outputEncoding.isNull() ? m_encoding : m_outputEncoding;
}

YcbcrRange VideoDecoder::statedYcbcrRange() const
{
    return outputEncoding().colourRange() == 1 ? YcbcrRange::Full : YcbcrRange::Studio;
}

YcbcrMatrix VideoDecoder::statedYcbcrMatrix(YcbcrMatrix codec) const
{
    if (codec != YcbcrMatrix::Unknown)
        return codec;
    // A decoder's output encoding may be a catalogue entry made anew from the bitstream, which knows
    // nothing of the file.
    const YcbcrMatrix output = outputEncoding().colourMatrix();
    return output != YcbcrMatrix::Unknown ? output : m_encoding.colourMatrix();
}

} // namespace Media
