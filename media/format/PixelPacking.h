#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

namespace Media {

// The pixel layouts of decoded pictures. The numbers are stored in streams and records; 28 has no
// name, and values outside the enumeration may arrive from streams.
enum class PixelPacking : qint32 {
    invalid = 0,
    yuv411 = 1,
    yuv411p = 2,
    yuv420 = 3,
    yuv420p = 4,
    yuv422 = 5,
    yuv422_10 = 6,
    yuvmatrox422_10 = 7,
    yuv422p = 8,
    yuv422p10 = 9,
    yuv444 = 10,
    yuv444p = 11,
    yuv444p10 = 12,
    yuv444p12 = 13,
    rgb = 14,
    rgb555le = 15,
    rgba = 16,
    rgb_studio = 17,
    rgba_studio = 18,
    uyvy422 = 19,
    uyvy10 = 20,
    rgbaja10 = 21,
    argb = 22,
    bgra = 23,
    rgbpal8 = 24,
    mono = 25,
    bayer = 26,
    bgr = 27,
    argb16 = 29,
    rgb16 = 30,
    rgb16p = 31,
    rgb12p = 32,
    yuv422_12 = 33,
    yuv444_12 = 34,
    yuv444_10 = 35,
    yuv4444_fl32 = 36,
    rgb48_10 = 37,
    rgb48_12 = 38
};

// The text name ("yuv422", "rgb"); "invalid" for 0 and "error" for 28, 37, 38 and unknown values.
QString pixelPackingName(PixelPacking packing);
// The packing of a text name; invalid for a text that names none.
PixelPacking pixelPackingFromName(const QString& name);
// True for the packings whose samples are Y, Cb and Cr (their levels studio or full range); false for
// RGB, palette, mono and raw sensor packings and values outside the enumeration.
bool holdsYcbcr(PixelPacking packing);

} // namespace Media

Q_DECLARE_METATYPE(Media::PixelPacking)
