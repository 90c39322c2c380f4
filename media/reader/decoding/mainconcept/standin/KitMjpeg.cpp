#include "media/reader/decoding/mainconcept/standin/KitFrameDecoder.h"
#include "media/reader/decoding/mainconcept/standin/mcmjpeg.h"

#include <memory>

extern "C" {

int32_t DecompressBuffer_MJPG(const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride, int32_t width,
                              int32_t height, int32_t, uint32_t fourCc, int32_t, intptr_t)
{
    // The library keeps no state between frames; one decoder per thread serves every caller on it,
    // made again for another frame size, which tells a frame of two fields (Motion JPEG A) from one.
    using Media::Kit::KitFrameDecoder;
    thread_local std::unique_ptr<KitFrameDecoder> decoder;
    thread_local int32_t decoderWidth = 0;
    thread_local int32_t decoderHeight = 0;
    const auto make = [&] {
        decoder.reset(KitFrameDecoder::create(AV_CODEC_ID_MJPEG, width, height));
        decoderWidth = width;
        decoderHeight = height;
    };
    if (!decoder || decoderWidth != width || decoderHeight != height)
        make();
    if (!decoder)
        return -1;
    int result = decoder->decode(data, size, output, stride, width, height, fourCc);
    // Fields after whole frames of the same size: a decoder of its own sees them as fields.
    if (result == KitFrameDecoder::FieldAlone) {
        make();
        result = decoder ? decoder->decode(data, size, output, stride, width, height, fourCc) : -1;
    }
    if (result == KitFrameDecoder::FieldAlone)
        return -1;
    return result == 0 ? 1 : result;
}

} // extern "C"
