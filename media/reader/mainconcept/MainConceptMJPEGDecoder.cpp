/*
 * Decodes each Motion JPEG packet on its own into a single reused picture. initialize has to come
 * first, because it makes the picture that decodeSomeData writes into. A successful decode raises
 * m_haveFrame, and taking the frame or seeking lowers it again.
 */
#include "media/reader/mainconcept/MainConceptMJPEGDecoder.h"

#include "media/reader/mainconcept/MainConceptLogging.h"
#include "media/reader/mainconcept/PackedFrameDecode.h"
#include "media/reader/mainconcept/kit/mcdecoders.h"
#include "media/reader/mainconcept/kit/mcmjpeg.h"

namespace Media {

MainConceptMJPEGDecoder::MainConceptMJPEGDecoder(const Encoding& encoding)
    : VideoDecoder(encoding)
{}

MainConceptMJPEGDecoder::~MainConceptMJPEGDecoder() = default;

int MainConceptMJPEGDecoder::initialize()
{
    const Encoding& encoding = outputEncoding();
    // An encoding that names no dominance is treated as progressive, with a physical dominance of
    // 0.
    m_picture = OwnedPicture(PixelPacking::yuv422, encoding.dominance().value_or(Dominance::Progressive),
                             encoding.physicalDominance().value_or(0), encoding.geometry(), ColorTable());
    m_haveFrame = false;
    return InitReady;
}

int MainConceptMJPEGDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    // Cleared before decoding, so that a failed packet does not leave the previous frame on offer.
    m_haveFrame = false;
    const int32_t result = decodeIntoPackedPicture(
        packet, m_picture, outputEncoding().frameSize(),
        [](const uint8_t* data, uint32_t length, uint8_t* output, int32_t stride, int32_t width, int32_t height) {
            return DecompressBuffer_MJPG(data, length, output, stride, width, height, 0, FOURCC_YUYV, 0, 0);
        });
    // Any result other than 1 counts as failure, and `consumed` then keeps the caller's value.
    if (result != 1) {
        qCWarning(lcDecoder) << "MainConceptMJPEGDecoder: decode error" << result;
        return DecodeError;
    }
    m_haveFrame = true;
    consumed = packet.length();
    return DecodePictureReady;
}

Picture MainConceptMJPEGDecoder::frame()
{
    m_haveFrame = false;
    return m_picture.picture();
}

} // namespace Media
