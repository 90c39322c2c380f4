#pragma once

#include <QtCore/QtGlobal>

namespace Media {

// G.711 A-law expansion to 16-bit linear, as the reference implementation computes it.
constexpr qint16 alawToLinear(uchar code)
{
    const int value = code ^ 0x55;
    int magnitude = (value & 0x0F) << 4;
    const int segment = (value & 0x70) >> 4;
    magnitude += segment == 0 ? 8 : 0x108;
    if (segment > 1)
        magnitude <<= segment - 1;
    return qint16((value & 0x80) ? magnitude : -magnitude);
}

// G.711 mu-law expansion, except that code 0x7F gives -1 as the system's own table has it.
constexpr qint16 mulawToLinear(uchar code)
{
    if (code == 0x7F)
        return -1;
    const int value = ~code & 0xFF;
    const int magnitude = (((value & 0x0F) << 3) + 0x84) << ((value & 0x70) >> 4);
    return qint16((value & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}

} // namespace Media
