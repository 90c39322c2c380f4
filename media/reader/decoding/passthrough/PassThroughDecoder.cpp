#include "media/reader/decoding/passthrough/PassThroughDecoder.h"

#include "media/reader/decoding/DecoderLogging.h"

namespace Media {

PassThroughDecoder::PassThroughDecoder(const Encoding& encoding, PixelPacking packing, bool truncateLonger)
    : SinglePictureDecoder(encoding)
    , m_packing(packing)
    , m_truncateLonger(truncateLonger)
{}

PassThroughDecoder::~PassThroughDecoder() = default;

int PassThroughDecoder::initialize()
{
    makeOutputPicture(m_packing, outputEncoding());
    return InitReady;
}

int PassThroughDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    setHaveFrame(false);
    Mem::Section target(outputPicture().block());
    const Mem::Section source
        = m_truncateLonger && packet.length() > target.length() ? packet.left(target.length()) : packet;
    // A picture the packet cannot fill is nothing to pass on: the reader hears of it rather than
    // showing the previous picture again.
    if (outputPicture().isNull() || source.length() == 0 || !target.setFrom(source)) {
        qCWarning(lcDecoder) << "PassThroughDecoder::decodeSomeData: a packet of" << packet.length()
                             << "bytes for a picture of" << target.length() << "bytes; nothing to pass";
        return DecodeError;
    }
    setHaveFrame(true);
    consumed = packet.length();
    return DecodePictureReady;
}

} // namespace Media
