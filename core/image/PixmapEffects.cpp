#include "core/image/PixmapEffects.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cmath>

namespace {

int tintComponent(int component, int luminance)
{
    int value = component;
    if (luminance < 128)
        value = component * luminance / 128;
    else if (luminance > 128)
        value = component + (255 - component) * (luminance - 128) / 127;
    return qBound(0, value, 255);
}

int blend(int tinted, int original, double strength)
{
    return qBound(0, int(std::lround(tinted * strength + original * (1.0 - strength))), 255);
}

QRgb tintRgb(QRgb pixel, const QColor& colour, double strength)
{
    const int luminance = qGray(pixel);
    const int red = blend(tintComponent(colour.red(), luminance), qRed(pixel), strength);
    const int green = blend(tintComponent(colour.green(), luminance), qGreen(pixel), strength);
    const int blue = blend(tintComponent(colour.blue(), luminance), qBlue(pixel), strength);
    return qRgba(red, green, blue, qAlpha(pixel));
}

} // namespace

QPixmap tintPixmap(const QPixmap& source, const QColor& colour, double strength)
{
    if (source.isNull())
        return {};
    if (!(strength > 0.0 && strength <= 1.0))
        strength = 1.0;

    QImage image = source.toImage();
    if (image.depth() <= 8 && !image.colorTable().isEmpty()) {
        QVector<QRgb> table = image.colorTable();
        for (QRgb& entry : table)
            entry = tintRgb(entry, colour, strength);
        image.setColorTable(table);
    } else {
        // Straight alpha, so that the luminance is that of the colour and not of its product with alpha.
        if (image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = tintRgb(line[x], colour, strength);
        }
    }
    return QPixmap::fromImage(image);
}

void drawPixmapBorder(QPixmap* pixmap, const QPen& pen)
{
    if (!pixmap || pixmap->isNull())
        return;
    QPainter painter(pixmap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, pixmap->width() - 1, pixmap->height() - 1);
}
