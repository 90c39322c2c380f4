#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

class QPainter;
class QPen;

namespace Widgets {

// Pre-rendered glyphs of the characters of running timecodes (digits, '-', ':', ';', '.', ','), one
// set per font and pen, shared by every widget of the process and never emptied. Drawing a text
// copies one small pixmap per character into fixed cells, left to right without kerning, so digits
// never jitter as a time runs. Main thread only.
class GlyphCache
{
public:
    struct Glyph
    {
        QPixmap pixmap;
        QRect cell;
    };
    using GlyphSet = QHash<QChar, Glyph>;

    static GlyphCache& instance();

    // The set for the font and pen, built on first use.
    const GlyphSet& glyphs(const QFont& font, const QPen& pen);
    // Draws `text` in the painter's font and pen from the top left of `rect`; a character without a
    // glyph draws nothing and takes no room.
    void drawText(QPainter& painter, const QRect& rect, const QString& text);
    // How many font and pen sets have been built.
    int setCount() const { return m_sets.size(); }

private:
    GlyphCache() = default;

    // The font's key and the pen itself: a set is found only by the exact pair it was built for.
    struct Key
    {
        QString fontKey;
        QByteArray pen;

        bool operator==(const Key& other) const { return fontKey == other.fontKey && pen == other.pen; }
    };
    friend uint qHash(const Key& key, uint seed) { return qHash(key.fontKey, seed) ^ qHash(key.pen, seed + 1); }

    QHash<Key, GlyphSet> m_sets;
};

} // namespace Widgets
