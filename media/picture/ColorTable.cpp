/*
 * Makes color tables in two ways: forDepth() supplies a fixed palette for a pixel depth, and
 * read() takes the entries from a binary reader. Both fill the table through the ColorTableEntry
 * constructor, which derives Y, Cb and Cr, so an entry carries its color in both forms. forDepth()
 * records the depth, while read() records the seed and flags.
 */
#include "media/picture/ColorTable.h"

#include "core/binary/Reader.h"

#include <QtCore/QDebug>

namespace Media {

ColorTableEntry::ColorTableEntry(quint8 red, quint8 green, quint8 blue, quint8 value)
    : red(red)
    , green(green)
    , blue(blue)
    , value(value)
{
    const int r = red, g = green, b = blue;
    // Weights are in 1024ths. White gives 879 * 255 >> 10 = 218, so Y is 234; black gives 16.
    y = quint8(((263 * r + 516 * g + 100 * b) >> 10) + 16);
    // The three weights of each chroma line cancel out, so every grey gives 128. Full blue gives
    // 114750 >> 10 = 112, so Cb is 240.
    cb = quint8(((450 * b - 298 * g - 152 * r) >> 10) + 128);
    cr = quint8(((450 * r - 377 * g - 73 * b) >> 10) + 128);
}

namespace ColorTableDefaults {

const quint32 depth2[] = {0x93655E, 0xFFFFFF, 0xDFD0AB, 0x000000};
const quint32 depth4[] = {0xFFFBFF, 0xEFD9BB, 0xE8C9B1, 0x93655E, 0xFCDEE8, 0x9D8891, 0xFFFFFF, 0xFFFFFF,
                          0xFFFFFF, 0x474837, 0x7A5E55, 0xDFD0AB, 0xFFFBF9, 0xE8CAC5, 0x8A7C77, 0x000000};

ColorTableEntry rgbEntry(quint32 rgb, quint8 value)
{
    return ColorTableEntry(quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb), value);
}

// Greys carry the value 255, where the color palettes of forDepth() carry 0.
ColorTableEntry greyEntry(int level)
{
    return ColorTableEntry(quint8(level), quint8(level), quint8(level), 255);
}

} // namespace ColorTableDefaults

ColorTable ColorTable::forDepth(int depth)
{
    using namespace ColorTableDefaults;
    ColorTable table;
    QVector<ColorTableEntry>& entries = table.m_entries;
    // In every palette below the last index is black.
    switch (depth) {
    case 1:
        entries = {rgbEntry(0xFFFFFF, 0), rgbEntry(0, 0)};
        break;
    case 2:
        for (quint32 rgb : depth2)
            entries.append(rgbEntry(rgb, 0));
        break;
    case 4:
        for (quint32 rgb : depth4)
            entries.append(rgbEntry(rgb, 0));
        break;
    case 8: {
        static const int cube[] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
        // Holds the multiples of 0x11 that the cube lacks, so no color appears twice.
        static const int ramp[] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
        entries.reserve(256);
        // Red changes slowest and blue fastest: index 0 is white, index 1 is 0xFFFFCC and index 6
        // is 0xFFCCFF.
        for (int r : cube) {
            for (int g : cube) {
                for (int b : cube)
                    entries.append(ColorTableEntry(quint8(r), quint8(g), quint8(b), 0));
            }
        }
        // Leaves 215 of the 216 cube colors; four ramps of 10 and the final black bring the table
        // to 256.
        entries.removeLast(); // the cube's black comes last of all
        for (int level : ramp)
            entries.append(ColorTableEntry(quint8(level), 0, 0, 0));
        for (int level : ramp)
            entries.append(ColorTableEntry(0, quint8(level), 0, 0));
        for (int level : ramp)
            entries.append(ColorTableEntry(0, 0, quint8(level), 0));
        for (int level : ramp)
            entries.append(ColorTableEntry(quint8(level), quint8(level), quint8(level), 0));
        entries.append(ColorTableEntry(0, 0, 0, 0));
        break;
    }
    // The grey palettes for 2, 4 and 8 bits have depths of 32 plus the bits, brightest entry
    // first.
    case 34:
        for (int level : {0xFF, 0xAA, 0x55, 0x00})
            entries.append(greyEntry(level));
        break;
    case 36:
        // Steps of 17 spread 16 levels over the whole range, from 255 through 238 down to 0.
        for (int i = 0; i < 16; ++i)
            entries.append(greyEntry(255 - 17 * i));
        break;
    case 40:
        for (int i = 0; i < 256; ++i)
            entries.append(greyEntry(255 - i));
        break;
    default:
        // An unlisted depth gives a default table, without the depth recorded.
        return {};
    }
    qDebug() << "pallete for " << depth;
    table.m_depth = depth;
    return table;
}

ColorTable ColorTable::read(Binary::Reader& reader)
{
    ColorTable table;
    table.m_seed = int(reader.readUInt32().value_or(0));
    table.m_flags = qint16(reader.readUInt16().value_or(0));
    // Taken as a signed count: 0xFFFF and 0x7FFF and above give no entries.
    const qint16 size = qint16(reader.readUInt16().value_or(0));
    // The stored number is the last index: 255 means 256 entries and 0 means one. The largest
    // accepted, 0x7FFE, gives 32767.
    const int count = size < 0 || size == 0x7FFF ? 0 : size + 1;
    table.m_entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Read in separate statements because the order matters and C++ does not fix the order in
        // which function arguments are evaluated. A read without a value counts as 0, so the entry
        // count stays as stated.
        const quint16 value = reader.readUInt16().value_or(0);
        const quint16 red = reader.readUInt16().value_or(0);
        const quint16 green = reader.readUInt16().value_or(0);
        const quint16 blue = reader.readUInt16().value_or(0);
        table.m_entries.append(ColorTableEntry(quint8(red), quint8(green), quint8(blue), quint8(value)));
    }
    return table;
}

} // namespace Media
