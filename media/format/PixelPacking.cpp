/*
 * Converts packings to text and back through one table indexed by the enum's number, and tells
 * which packings hold YCbCr samples. Both lookups step over the null slot at 28. The table ends at
 * 36, so rgb48_10 and rgb48_12 have no text to be found by.
 */
#include "media/format/PixelPacking.h"

namespace Media {

namespace PixelPackingNames {

// Indexed by value; 28 has no name of its own.
const char* const names[] = {
    "invalid", "yuv411",     "yuv411p",     "yuv420",    "yuv420p",      "yuv422",    "yuv422_10", "yuvmatrox422_10",
    "yuv422p", "yuv422p10",  "yuv444",      "yuv444p",   "yuv444p10",    "yuv444p12", "rgb",       "rgb555le",
    "rgba",    "rgb_studio", "rgba_studio", "uyvy422",   "uyvy10",       "rgbaja10",  "argb",      "bgra",
    "rgbpal8", "mono",       "bayer",       "bgr",       nullptr,        "argb16",    "rgb16",     "rgb16p",
    "rgb12p",  "yuv422_12",  "yuv444_12",   "yuv444_10", "yuv4444_fl32",
};
// Now 37. A new name must stand at the index equal to its enum value; both lookups take their
// limit from here.
constexpr int count = int(sizeof(names) / sizeof(names[0]));

} // namespace PixelPackingNames

QString pixelPackingName(PixelPacking packing)
{
    const int value = int(packing);
    // The range is tested before the table is touched, because a packing may hold any 32-bit
    // number, negative ones included.
    if (value < 0 || value >= PixelPackingNames::count || !PixelPackingNames::names[value])
        return QStringLiteral("error");
    return QLatin1String(PixelPackingNames::names[value]);
}

PixelPacking pixelPackingFromName(const QString& name)
{
    // Starts at 1, since "invalid" and an unmatched text give the same result. Case counts:
    // "yuv422" gives 5, "YUV422" gives invalid.
    for (int value = 1; value < PixelPackingNames::count; ++value) {
        if (PixelPackingNames::names[value] && name == QLatin1String(PixelPackingNames::names[value]))
            return PixelPacking(value);
    }
    return PixelPacking::invalid;
}

bool holdsYcbcr(PixelPacking packing)
{
    switch (packing) {
    case PixelPacking::yuv411:
    case PixelPacking::yuv411p:
    case PixelPacking::yuv420:
    case PixelPacking::yuv420p:
    case PixelPacking::yuv422:
    case PixelPacking::yuv422_10:
    case PixelPacking::yuvmatrox422_10:
    case PixelPacking::yuv422p:
    case PixelPacking::yuv422p10:
    case PixelPacking::yuv444:
    case PixelPacking::yuv444p:
    case PixelPacking::yuv444p10:
    case PixelPacking::yuv444p12:
    case PixelPacking::uyvy422:
    case PixelPacking::uyvy10:
    case PixelPacking::yuv422_12:
    case PixelPacking::yuv444_12:
    case PixelPacking::yuv444_10:
    case PixelPacking::yuv4444_fl32:
        return true;
    // A YCbCr packing added to the enumeration counts as false until it is listed above.
    default:
        return false;
    }
}

} // namespace Media
