#include "media/reader/decoding/mainconcept/standin/KitPictureColour.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace Media::Kit {

KitPictureColour kitPictureColourOf(const AVFrame* picture)
{
    KitPictureColour colour;
    if (!picture)
        return colour;
    // libavcodec's AVColorSpace values are the MatrixCoefficients codes.
    colour.matrixCoefficients = int32_t(picture->colorspace);
    switch (picture->format) {
    // The JPEG layouts hold full-range samples whatever the range field says.
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        colour.fullRange = 1;
        return colour;
    default:
        break;
    }
    switch (picture->color_range) {
    case AVCOL_RANGE_JPEG:
        colour.fullRange = 1;
        break;
    case AVCOL_RANGE_MPEG:
        colour.fullRange = 0;
        break;
    default:
        colour.fullRange = -1;
        break;
    }
    return colour;
}

} // namespace Media::Kit
