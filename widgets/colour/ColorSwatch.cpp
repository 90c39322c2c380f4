/*
 * Paints a colour sample either as a filled rectangle or as a tinted shape, making each tint on
 * first use and keeping it in a hash.
 */
#include "widgets/colour/ColorSwatch.h"

#include "core/image/PixmapEffects.h"

#include <QtGui/QPainter>

ColorSwatch::ColorSwatch(const QPixmap& pixmap, const QColor& colour)
    : m_pixmap(pixmap)
    , m_color(colour)
{}

void ColorSwatch::setPixmap(const QPixmap& pixmap)
{
    // Cache keys compare identity, not pixels: a plain copy shares the key and keeps the tints.
    if (pixmap.cacheKey() == m_pixmap.cacheKey())
        return;
    m_cache.clear();
    m_pixmap = pixmap;
}

QPixmap ColorSwatch::tinted(const QColor& colour)
{
    if (!colour.isValid() || m_pixmap.isNull())
        return m_pixmap;
    auto found = m_cache.constFind(colour.rgb());
    if (found != m_cache.constEnd())
        return found.value();
    const QPixmap tint = tintPixmap(m_pixmap, colour, 1.0);
    m_cache.insert(colour.rgb(), tint);
    return tint;
}

void ColorSwatch::paint(QPainter* painter, const QRect& rect, const QColor& override)
{
    const QColor colour = override.isValid() ? override : m_color;
    const QPixmap image = tinted(colour);
    if (image.isNull()) {
        painter->fillRect(rect, colour);
        return;
    }
    // With rect x 10 and width 40, an image 16 wide starts at 10 + 20 - 8 = 22.
    const int x = rect.x() + rect.width() / 2 - image.width() / 2;
    const int y = rect.y() + rect.height() / 2 - image.height() / 2;
    painter->drawPixmap(x, y, image);
}
