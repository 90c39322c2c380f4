/*
 * Runs a picture through libswscale and returns its planes without line padding, as a reference to
 * compare against. convert makes a context, scales the whole picture into a buffer with aligned
 * lines, copies the used bytes of each plane out and frees both. If the context or the buffer
 * cannot be made, the Output has no planes.
 */
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace SwscaleReference {

// The planes libswscale makes of a picture, each as tightly packed lines.
struct Output
{
    QVector<QByteArray> planes;
    QVector<int> lineBytes;
};

inline Output convert(AVPixelFormat from, const uchar* const sourcePlanes[4], const int sourceStrides[4], int width,
                      int height, AVPixelFormat to, int outWidth, int outHeight, int flags)
{
    Output output;
    SwsContext* context
        = sws_getContext(width, height, from, outWidth, outHeight, to, flags, nullptr, nullptr, nullptr);
    if (!context)
        return output;
    uint8_t* planes[4] = {};
    int strides[4] = {};
    if (av_image_alloc(planes, strides, outWidth, outHeight, to, 64) >= 0) {
        sws_scale(context, sourcePlanes, sourceStrides, 0, height, planes, strides);
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(to);
        for (int p = 0; p < 4 && planes[p]; ++p) {
            // Chroma heights round up: 5 lines of 4:2:0 have 3 chroma lines. Planes 0 and 3 keep
            // the full height.
            const int lines = p == 0 || p == 3 ? outHeight : AV_CEIL_RSHIFT(outHeight, descriptor->log2_chroma_h);
            const int bytes = av_image_get_linesize(to, outWidth, p);
            QByteArray plane;
            for (int r = 0; r < lines; ++r)
                plane.append(reinterpret_cast<const char*>(planes[p] + r * strides[p]), bytes);
            output.planes.append(plane);
            output.lineBytes.append(bytes);
        }
        // av_image_alloc puts the planes in one allocation, so freeing the first pointer frees
        // them all.
        av_freep(&planes[0]);
    }
    sws_freeContext(context);
    return output;
}

} // namespace SwscaleReference
