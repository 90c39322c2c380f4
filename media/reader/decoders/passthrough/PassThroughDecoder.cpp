/*
 * Passes uncompressed packets on as pictures by copying their bytes, with no conversion.
 * initialize() sets up one picture from the encoding's geometry and the given packing, and
 * decodeSomeData() refills that same picture for each packet. It must therefore run before the
 * first packet.
 */
#include "media/reader/decoders/passthrough/PassThroughDecoder.h"

#include "media/reader/mainconcept/MainConceptLogging.h"

namespace Media {

PassThroughDecoder::PassThroughDecoder(const Encoding& encoding, PixelPacking packing, bool truncateLonger)
    : VideoDecoder(encoding)
    , m_packing(packing)
    , m_truncateLonger(truncateLonger)
{}

PassThroughDecoder::~PassThroughDecoder() = default;

int PassThroughDecoder::initialize()
{
    const Encoding& encoding = outputEncoding();
    // An encoding that names no dominance is treated as progressive.
    m_picture = OwnedPicture(m_packing, encoding.dominance().value_or(Dominance::Progressive),
                             encoding.physicalDominance().value_or(0), encoding.geometry(), ColorTable());
    m_haveFrame = false;
    return InitReady;
}

int PassThroughDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    // Withdrawn before the copy is tried, so a packet that fails leaves no frame marked as ready.
    m_haveFrame = false;
    Mem::Section target(m_picture.block());
    const Mem::Section source
        = m_truncateLonger && packet.length() > target.length() ? packet.left(target.length()) : packet;
    // A picture the packet cannot fill is nothing to pass on: the reader hears of it rather than
    // showing the previous picture again.
    if (m_picture.isNull() || source.length() == 0 || !target.setFrom(source)) {
        qCWarning(lcDecoder) << "PassThroughDecoder::decodeSomeData: a packet of" << packet.length()
                             << "bytes for a picture of" << target.length() << "bytes; nothing to pass";
        return DecodeError;
    }
    m_haveFrame = true;
    // Bytes cut off by truncation count as consumed too: of 4196 bytes for a 4096-byte picture,
    // 4096 are copied and 4196 reported.
    consumed = packet.length();
    return DecodePictureReady;
}

Picture PassThroughDecoder::frame()
{
    m_haveFrame = false;
    return m_picture.picture();
}

} // namespace Media
