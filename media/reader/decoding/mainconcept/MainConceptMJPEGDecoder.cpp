/*
 * Decodes each packet on its own into the one output picture that initialize() makes, so a decode
 * overwrites the samples of the one before. The frame flag is lowered before the kit is called and
 * raised only after success, which keeps a failed packet from presenting the old picture as a new
 * one.
 */
#include "media/reader/decoding/mainconcept/MainConceptMJPEGDecoder.h"

#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/reader/decoding/mainconcept/PackedFrameDecode.h"
#include "media/reader/decoding/mainconcept/standin/mcdecoders.h"
#include "media/reader/decoding/mainconcept/standin/mcmjpeg.h"

namespace Media {

MainConceptMJPEGDecoder::MainConceptMJPEGDecoder(const Encoding& encoding)
    : SinglePictureDecoder(encoding)
{}

MainConceptMJPEGDecoder::~MainConceptMJPEGDecoder() = default;

int MainConceptMJPEGDecoder::initialize()
{
    // JPEG's YCbCr is BT.601's (JFIF), whatever the picture's size.
    makeOutputPicture(PixelPacking::yuv422, outputEncoding(), YcbcrMatrix::Bt601);
    return InitReady;
}

int MainConceptMJPEGDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int&)
{
    setHaveFrame(false);
    const int32_t result = decodeIntoPackedPicture(
        packet, outputPicture(), outputEncoding().frameSize(),
        [](const uint8_t* data, uint32_t length, uint8_t* output, int32_t stride, int32_t width, int32_t height) {
            return DecompressBuffer_MJPG(data, length, output, stride, width, height, 0, FOURCC_YUYV, 0, 0);
        });
    // The kit answers 1 for success. The helper's -1, for a packet or picture without bytes, ends
    // here too, with consumed left as the caller had it.
    if (result != 1) {
        qCWarning(lcDecoder) << "MainConceptMJPEGDecoder: decode error" << result;
        return DecodeError;
    }
    setHaveFrame(true);
    consumed = packet.length();
    return DecodePictureReady;
}

} // namespace Media
