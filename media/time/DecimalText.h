#pragma once

#include <QtCore/QtGlobal>

namespace Media::DecimalText {

// printf's "%0*d" into a buffer of UTF-16 code units: at least `width` characters, the sign counted
// in them; out ends past the last one written.
inline void appendNumber(char16_t*& out, qint64 value, int width)
{
    if (value >= 0 && value < 100 && width == 2) {
        *out++ = char16_t(u'0' + value / 10);
        *out++ = char16_t(u'0' + value % 10);
        return;
    }
    char16_t digits[24];
    int count = 0;
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    do {
        digits[count++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *out++ = u'-';
        --width;
    }
    for (int i = count; i < width; ++i)
        *out++ = u'0';
    while (count > 0)
        *out++ = digits[--count];
}

} // namespace Media::DecimalText
