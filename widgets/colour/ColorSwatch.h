#pragma once

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtGui/QRgb>

class QPainter;

// The colour sample of the colour button and editor and of the colour cells of the log and marker
// tables: a solid rectangle, or a shape image tinted in the colour and drawn centred. Tinted copies
// are kept per colour until another image is set.
class ColorSwatch
{
public:
    explicit ColorSwatch(const QPixmap& pixmap = QPixmap(), const QColor& colour = QColor());

    QPixmap pixmap() const { return m_pixmap; }
    // A pixmap with the stored one's cache key changes nothing; another clears the tinted copies.
    void setPixmap(const QPixmap& pixmap);

    QColor color() const { return m_color; }
    void setColor(const QColor& colour) { m_color = colour; }

    // The image tinted in the colour (made once per colour); the image itself when the colour is
    // invalid or there is no image.
    QPixmap tinted(const QColor& colour);
    // Fills rect with the colour (override when valid, else the swatch's own), or draws the tinted
    // image at its own size centred in rect.
    void paint(QPainter* painter, const QRect& rect, const QColor& override = QColor());

    int cachedTints() const { return m_cache.size(); }

private:
    QPixmap m_pixmap;
    QColor m_color;
    QHash<QRgb, QPixmap> m_cache;
};
