#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QVector>

namespace Binary {
class Reader;
}

namespace Media {

// One palette entry: its red, green and blue bytes, a fourth value, and its colour in 8-bit
// studio-range YCbCr, computed when the entry is made.
struct ColorTableEntry
{
    ColorTableEntry() = default;
    ColorTableEntry(quint8 red, quint8 green, quint8 blue, quint8 value);

    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    quint8 value = 0;
    quint8 y = 0;
    quint8 cb = 0;
    quint8 cr = 0;
};

// The palette of rgbpal8 pictures: a QuickTime default table or one stored in a file. Copies share
// the entries.
class ColorTable
{
public:
    ColorTable() = default;

    // QuickTime's default table for a sample-description depth (1, 2, 4, 8, 34, 36, 40); the empty
    // table for any other depth.
    static ColorTable forDepth(int depth);
    // The table stored at the reader's position: seed, flags, size and size + 1 entries. A truncated
    // table reads 0 for what is missing.
    static ColorTable read(Binary::Reader& reader);

    int depth() const { return m_depth; }
    int seed() const { return m_seed; }
    int flags() const { return m_flags; }
    const QVector<ColorTableEntry>& entries() const { return m_entries; }
    int count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    int m_depth = 0;
    int m_seed = 0;
    int m_flags = 0;
    QVector<ColorTableEntry> m_entries;
};

} // namespace Media

Q_DECLARE_TYPEINFO(Media::ColorTableEntry, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(Media::ColorTable)
