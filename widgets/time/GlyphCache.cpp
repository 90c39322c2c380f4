/*
 * Renders the characters of a timecode once per font and pen, then draws texts by copying the
 * pixmaps. drawText looks the set up by the painter's current font and pen, so both must be set on
 * the painter before the call.
 */
#include "widgets/time/GlyphCache.h"

#include "widgets/WidgetsLogging.h"

#include <QtCore/QDataStream>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace Widgets {

GlyphCache& GlyphCache::instance()
{
    static GlyphCache cache;
    return cache;
}

const GlyphCache::GlyphSet& GlyphCache::glyphs(const QFont& font, const QPen& pen)
{
    Key key;
    key.fontKey = font.key();
    {
        // The pen's serialized bytes make it hashable and comparable, so a pen of another colour
        // or width gets a set of its own.
        QDataStream stream(&key.pen, QIODevice::WriteOnly);
        stream << pen;
    }
    auto found = m_sets.constFind(key);
    if (found != m_sets.constEnd())
        return *found;

    qCDebug(lcControls) << "drawTimeCodeText: initializing for font:" << font;
    GlyphSet set;
    const QFontMetrics metrics(font);
    // Digits and '-' share the advance of '0', the separators that of ':'. So "10:00:02:03" takes
    // eight digit cells and three separator cells, whatever the digits are.
    const auto addGlyphs = [&](const QString& characters, int width) {
        const QRect cell(0, 0, width, metrics.height());
        for (QChar character : characters) {
            QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(pen);
            painter.drawText(cell, Qt::AlignCenter, QString(character));
            painter.end();
            set.insert(character, Glyph{QPixmap::fromImage(image), cell});
        }
    };
    addGlyphs(QStringLiteral("0123456789-"), metrics.horizontalAdvance(QLatin1Char('0')));
    addGlyphs(QStringLiteral(":;.,"), metrics.horizontalAdvance(QLatin1Char(':')));
    return *m_sets.insert(key, set);
}

void GlyphCache::drawText(QPainter& painter, const QRect& rect, const QString& text)
{
    const GlyphSet& set = glyphs(painter.font(), painter.pen());
    // Only the top left corner of rect counts: its width neither clips nor aligns the text.
    int x = rect.left();
    for (QChar character : text) {
        const auto glyph = set.constFind(character);
        if (glyph == set.constEnd())
            continue;
        painter.drawPixmap(x, rect.top(), glyph->pixmap);
        x += glyph->cell.width();
    }
}

} // namespace Widgets
