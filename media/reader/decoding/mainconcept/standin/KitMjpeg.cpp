#include "media/reader/decoding/mainconcept/standin/KitFrameDecoder.h"
#include "media/reader/decoding/mainconcept/standin/mcmjpeg.h"

#include <memory>

extern "C" {

int32_t DecompressBuffer_MJPG(const uint8_t* data, uint32_t size, uint8_t* output, int32_t stride, int32_t width,
                              int32_t height, int32_t, uint32_t fourCc, int32_t, intptr_t)
{
    // The library keeps no state between frames; one decoder per thread serves every caller on it.
    thread_local const std::unique_ptr<Media::Kit::KitFrameDecoder> decoder(
        Media::Kit::KitFrameDecoder::create(AV_CODEC_ID_MJPEG));
    if (!decoder)
        return -1;
    const int result = decoder->decode(data, size, output, stride, width, height, fourCc);
    return result == 0 ? 1 : result;
}

} // extern "C"
