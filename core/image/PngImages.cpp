#include "core/image/PngImages.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>
#include <QtGui/QImageReader>

namespace PngImages {

// Pictures come from servers and files; their header must not make us allocate without bound.
constexpr int maximumSide = 16384;
constexpr qint64 maximumPixels = qint64(64) * 1024 * 1024;

QImage read(const QByteArray& png, QString* error)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!size.isValid()) {
        *error = reader.errorString();
        return {};
    }
    if (size.width() > maximumSide || size.height() > maximumSide
        || qint64(size.width()) * size.height() > maximumPixels) {
        *error = QStringLiteral("picture too large: %1 x %2").arg(size.width()).arg(size.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

} // namespace PngImages

QByteArray imageToPng(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        qWarning() << "imageToPng: cannot write the picture as PNG";
        return {};
    }
    return bytes;
}

QImage imageFromPng(const QByteArray& png)
{
    QString error;
    const QImage image = PngImages::read(png, &error);
    if (image.isNull())
        qWarning().noquote() << "failed to convert data to image:" << png.left(16).toHex(' ') << "-" << error;
    return image;
}

QPixmap pixmapFromPng(const QByteArray& png)
{
    if (png.isEmpty())
        return {};
    return QPixmap::fromImage(imageFromPng(png));
}
