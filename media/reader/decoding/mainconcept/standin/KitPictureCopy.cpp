#include "media/reader/decoding/mainconcept/standin/KitPictureCopy.h"

#include "media/convert/PixelRows.h"
#include "media/convert/TenBitPacked.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace Media::Kit {

namespace {

struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Planar little-endian YUV of up to 16 bits: copied directly.
bool isDirectYuv(const AVPixFmtDescriptor* format)
{
    if (!format || format->nb_components < 3
        || (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_FLOAT)))
        return false;
    if (!(format->flags & AV_PIX_FMT_FLAG_PLANAR) || format->comp[0].depth > 16)
        return false;
    for (int c = 0; c < 3; ++c) {
        if (format->comp[c].plane != c || format->comp[c].shift != 0 || format->comp[c].offset != 0
            || format->comp[c].depth != format->comp[0].depth)
            return false;
    }
    return true;
}

// Reads samples of a planar picture scaled to `outDepth` bits, chroma addressed in luma columns.
class PlanarSamples
{
public:
    PlanarSamples(const AVFrame* picture, const AVPixFmtDescriptor* format, int outDepth)
        : m_picture(picture)
        , m_depth(format->comp[0].depth)
        , m_outDepth(outDepth)
        , m_chromaShiftX(format->log2_chroma_w)
        , m_chromaShiftY(format->log2_chroma_h)
    {}

    int depth() const { return m_depth; }
    // The first byte of the line of `plane` that holds picture line y.
    const uint8_t* line(int plane, int y) const
    {
        const int row = plane == 0 ? y : y >> m_chromaShiftY;
        return m_picture->data[plane] + ptrdiff_t(row) * m_picture->linesize[plane];
    }
    uint32_t sample(const uint8_t* line, int plane, int x) const
    {
        const int column = plane == 0 ? x : x >> m_chromaShiftX;
        const uint32_t value = m_depth > 8 ? uint32_t(line[2 * column] | line[2 * column + 1] << 8) : line[column];
        return m_depth >= m_outDepth ? value >> (m_depth - m_outDepth) : value << (m_outDepth - m_depth);
    }
    int chromaShiftX() const { return m_chromaShiftX; }

private:
    const AVFrame* m_picture;
    int m_depth;
    int m_outDepth;
    int m_chromaShiftX;
    int m_chromaShiftY;
};

void writeYv16(const PlanarSamples& samples, const frame_tt* frame, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            const uint8_t* source = samples.line(plane, y);
            uint8_t* destination = frame->plane[plane] + ptrdiff_t(y) * frame->stride[plane];
            const int count = plane == 0 ? width : width / 2;
            const int step = plane == 0 ? 1 : 2;
            if (samples.depth() == 8 && (plane == 0 || samples.chromaShiftX() == 1)) {
                std::memcpy(destination, source, size_t(count));
                continue;
            }
            for (int x = 0; x < count; ++x)
                destination[x] = uint8_t(samples.sample(source, plane, x * step));
        }
    }
}

void writeV210(const PlanarSamples& samples, const frame_tt* frame, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* lines[3] = {samples.line(0, y), samples.line(1, y), samples.line(2, y)};
        if (samples.depth() == 10 && samples.chromaShiftX() == 1) {
            // 10-bit 4:2:2 planes as they are: the vector row packer.
            planarRowToV210(reinterpret_cast<const quint16*>(lines[0]), reinterpret_cast<const quint16*>(lines[1]),
                            reinterpret_cast<const quint16*>(lines[2]), width,
                            frame->plane[0] + ptrdiff_t(y) * frame->stride[0]);
            continue;
        }
        packV210Line(frame->plane[0] + ptrdiff_t(y) * frame->stride[0], width,
                     [&](int x, int plane) { return samples.sample(lines[plane], plane, x); });
    }
}

void writeW412(const PlanarSamples& samples, const frame_tt* frame, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < 3; ++plane) {
            const uint8_t* source = samples.line(plane, y);
            uint8_t* destination = frame->plane[plane] + ptrdiff_t(y) * frame->stride[plane];
            for (int x = 0; x < width; ++x) {
                const uint32_t value = samples.sample(source, plane, x);
                destination[2 * x] = uint8_t(value);
                destination[2 * x + 1] = uint8_t(value >> 8);
            }
        }
    }
}

// One line of planar 4:2:2 into packed Y0 U Y1 V by the vector row packers; samples of more than 8 bits
// (DNxHR HQX) are cut to 8.
void packYuyvLine(const uint8_t* const lines[3], int depth, int width, uint8_t* destination)
{
    if (depth == 8) {
        planarRowToYuyv(lines[0], lines[1], lines[2], width, destination);
        return;
    }
    planarRow16ToYuyv(reinterpret_cast<const quint16*>(lines[0]), reinterpret_cast<const quint16*>(lines[1]),
                      reinterpret_cast<const quint16*>(lines[2]), width, depth - 8, destination);
}

// Packed Y0 U Y1 V from one plane: the DV and DNx decoders write this layout.
void writeYuyv(const PlanarSamples& samples, const frame_tt* frame, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* lines[3] = {samples.line(0, y), samples.line(1, y), samples.line(2, y)};
        uint8_t* destination = frame->plane[0] + ptrdiff_t(y) * frame->stride[0];
        if (samples.chromaShiftX() == 1 && samples.depth() >= 8) {
            packYuyvLine(lines, samples.depth(), width, destination);
            continue;
        }
        for (int x = 0; x + 1 < width; x += 2) {
            destination[2 * x] = uint8_t(samples.sample(lines[0], 0, x));
            destination[2 * x + 1] = uint8_t(samples.sample(lines[1], 1, x));
            destination[2 * x + 2] = uint8_t(samples.sample(lines[0], 0, x + 1));
            destination[2 * x + 3] = uint8_t(samples.sample(lines[2], 2, x));
        }
    }
}

// Zeroes what the picture did not cover: the line ends past `lineBytes[p]` and the lines from
// `height` on. The frame's memory may come from earlier pictures, and what the caller reads of a
// frame must not depend on them.
void clearUncovered(const frame_tt* frame, int planes, const int lineBytes[3], int height)
{
    const int frameHeight = int(std::min<uint32_t>(frame->height, INT32_MAX));
    for (int p = 0; p < planes; ++p) {
        const ptrdiff_t stride = frame->stride[p];
        if (!frame->plane[p] || stride <= 0)
            continue;
        if (lineBytes[p] < stride) {
            for (int y = 0; y < height; ++y)
                std::memset(frame->plane[p] + y * stride + lineBytes[p], 0, size_t(stride - lineBytes[p]));
        }
        if (height < frameHeight)
            std::memset(frame->plane[p] + height * stride, 0, size_t(stride) * size_t(frameHeight - height));
    }
}

} // namespace

bool packPlanar422LinesToYuyv(const AVFrame* picture, uint8_t* output, ptrdiff_t stride, int first, int end)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    const int width = picture->width;
    if (!isDirectYuv(format) || format->log2_chroma_w != 1 || format->log2_chroma_h != 0 || format->comp[0].depth < 8
        || width <= 0 || stride < ptrdiff_t(width) * 2)
        return false;
    const int depth = format->comp[0].depth;
    // What copyPictureToFrame leaves zero of each line: the end past the last pair of an odd width.
    const size_t packedBytes = size_t(width / 2) * 4;
    for (int y = std::max(first, 0); y < std::min(end, picture->height); ++y) {
        const uint8_t* lines[3] = {picture->data[0] + ptrdiff_t(y) * picture->linesize[0],
                                   picture->data[1] + ptrdiff_t(y) * picture->linesize[1],
                                   picture->data[2] + ptrdiff_t(y) * picture->linesize[2]};
        uint8_t* destination = output + ptrdiff_t(y) * stride;
        packYuyvLine(lines, depth, width, destination);
        std::memset(destination + packedBytes, 0, size_t(stride) - packedBytes);
    }
    return true;
}

bool copyPictureToFrame(const AVFrame* picture, const frame_tt* frame, SwsContext** scaler)
{
    int outDepth = 0;
    AVPixelFormat intermediate = AV_PIX_FMT_NONE;
    switch (frame->four_cc) {
    case FOURCC_YV16:
        outDepth = 8;
        intermediate = AV_PIX_FMT_YUV422P;
        break;
    case FOURCC_V210:
        outDepth = 10;
        intermediate = AV_PIX_FMT_YUV422P10LE;
        break;
    case FOURCC_W412:
        outDepth = 12;
        intermediate = AV_PIX_FMT_YUV444P12LE;
        break;
    case FOURCC_YUYV:
        outDepth = 8;
        intermediate = AV_PIX_FMT_YUV422P;
        break;
    default:
        return false;
    }
    const int width = std::min(int(frame->width), picture->width);
    const int height = std::min(int(frame->height), picture->height);
    if (width <= 0 || height <= 0 || !frame->plane[0])
        return false;

    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    std::unique_ptr<AVFrame, FrameFree> converted;
    if (!isDirectYuv(format)) {
        *scaler = sws_getCachedContext(*scaler, picture->width, picture->height, AVPixelFormat(picture->format),
                                       picture->width, picture->height, intermediate, SWS_BICUBIC, nullptr, nullptr,
                                       nullptr);
        converted.reset(av_frame_alloc());
        if (!*scaler || !converted)
            return false;
        converted->format = intermediate;
        converted->width = picture->width;
        converted->height = picture->height;
        if (av_frame_get_buffer(converted.get(), 0) < 0
            || sws_scale(*scaler, picture->data, picture->linesize, 0, picture->height, converted->data,
                         converted->linesize)
                <= 0)
            return false;
        picture = converted.get();
        format = av_pix_fmt_desc_get(intermediate);
    }

    const PlanarSamples samples(picture, format, outDepth);
    switch (frame->four_cc) {
    case FOURCC_YV16: {
        writeYv16(samples, frame, width, height);
        const int lineBytes[3] = {width, width / 2, width / 2};
        clearUncovered(frame, 3, lineBytes, height);
        break;
    }
    case FOURCC_V210: {
        writeV210(samples, frame, width, height);
        const int lineBytes[3] = {(width + 5) / 6 * v210GroupBytes, 0, 0};
        clearUncovered(frame, 1, lineBytes, height);
        break;
    }
    case FOURCC_YUYV: {
        writeYuyv(samples, frame, width, height);
        const int lineBytes[3] = {width / 2 * 4, 0, 0};
        clearUncovered(frame, 1, lineBytes, height);
        break;
    }
    default: {
        writeW412(samples, frame, width, height);
        const int lineBytes[3] = {2 * width, 2 * width, 2 * width};
        clearUncovered(frame, 3, lineBytes, height);
        break;
    }
    }
    return true;
}

} // namespace Media::Kit
