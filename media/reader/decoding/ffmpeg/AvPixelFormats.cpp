/*
 * Translates FFmpeg's pixel formats and colour ranges into the packings and levels used for
 * pictures. Packing comes from a table and levels from two switches, and the two lookups are
 * independent and keep no state.
 */
#include "media/reader/decoding/ffmpeg/AvPixelFormats.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <iterator>

namespace Media {

namespace {

// One table row; several formats may share a packing, but a format should appear once because the
// first match wins.
struct AvPixelFormatPacking
{
    AVPixelFormat format;
    PixelPacking packing;
};

// Byte orders as libavutil's pixdesc describes them.
constexpr AvPixelFormatPacking AvPixelFormatTable[] = {
    {AV_PIX_FMT_YUV420P, PixelPacking::yuv420p},
    {AV_PIX_FMT_YUVJ420P, PixelPacking::yuv420p},
    {AV_PIX_FMT_YUV422P, PixelPacking::yuv422p},
    {AV_PIX_FMT_YUVJ422P, PixelPacking::yuv422p},
    {AV_PIX_FMT_YUV411P, PixelPacking::yuv411p},
    {AV_PIX_FMT_YUVJ411P, PixelPacking::yuv411p},
    {AV_PIX_FMT_YUV422P10LE, PixelPacking::yuv422p10},
    {AV_PIX_FMT_YUV444P10LE, PixelPacking::yuv444p10},
    {AV_PIX_FMT_YUVA444P10LE, PixelPacking::yuv444p10},
    {AV_PIX_FMT_YUV444P12LE, PixelPacking::yuv444p12},
    {AV_PIX_FMT_YUVA444P12LE, PixelPacking::yuv444p12},
    // Y0 Cb Y1 Cr and Cb Y0 Cr Y1.
    {AV_PIX_FMT_YUYV422, PixelPacking::yuv422},
    {AV_PIX_FMT_UYVY422, PixelPacking::uyvy422},
    {AV_PIX_FMT_RGB24, PixelPacking::rgb},
    {AV_PIX_FMT_ARGB, PixelPacking::argb},
    {AV_PIX_FMT_RGBA, PixelPacking::rgba},
    {AV_PIX_FMT_BGRA, PixelPacking::bgra},
    // (msb) 1X 5R 5G 5B (lsb), little-endian.
    {AV_PIX_FMT_RGB555LE, PixelPacking::rgb555le},
    {AV_PIX_FMT_PAL8, PixelPacking::rgbpal8},
    // One bit a pixel, 0 white.
    {AV_PIX_FMT_MONOWHITE, PixelPacking::mono},
};

} // namespace

// Formats not in the table, including AV_PIX_FMT_NONE and the big-endian variants, come out as
// invalid.
PixelPacking packingOfAvPixelFormat(int format)
{
    for (const AvPixelFormatPacking& entry : AvPixelFormatTable) {
        if (entry.format == format)
            return entry.packing;
    }
    return PixelPacking::invalid;
}

YcbcrRange ycbcrRangeOfAvPicture(int format, int colorRange, YcbcrRange unstated)
{
    // The pixel format outranks the range field: a yuvj420p picture tagged AVCOL_RANGE_MPEG is
    // still Full. yuvj444p and yuvj440p are full range here although the table has no packing for
    // them.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return YcbcrRange::Full;
    default:
        break;
    }
    switch (colorRange) {
    case AVCOL_RANGE_JPEG:
        return YcbcrRange::Full;
    case AVCOL_RANGE_MPEG:
        return YcbcrRange::Studio;
    // Reached for AVCOL_RANGE_UNSPECIFIED: yuv420p with no range and `unstated` Studio gives
    // Studio.
    default:
        return unstated;
    }
}

} // namespace Media
