#include "core/image/PngImages.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>

#include <limits>

namespace {

// Pictures come from servers and files; their header must not make us allocate without bound.
constexpr int maximumSide = 16384;
constexpr qint64 maximumPixels = qint64(64) * 1024 * 1024;

// The dimensions from the header chunk, which a PNG must begin with; an invalid size for bytes
// that are no PNG.
QSize headerSize(const QByteArray& png)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (png.size() < 24 || !png.startsWith(signature))
        return {};
    const quint32 width = qFromBigEndian<quint32>(png.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(png.constData() + 20);
    if (width == 0 || height == 0 || width > quint32(std::numeric_limits<int>::max())
        || height > quint32(std::numeric_limits<int>::max()))
        return {};
    return QSize(int(width), int(height));
}

QImage read(const QByteArray& png, QString* error)
{
    // The header is checked before any decoder sees the bytes: Qt's reader would otherwise pick a
    // decoder by content, and some report a size other than the one they decode to.
    const QSize size = headerSize(png);
    if (!size.isValid()) {
        *error = QStringLiteral("no PNG header");
        return {};
    }
    if (size.width() > maximumSide || size.height() > maximumSide
        || qint64(size.width()) * size.height() > maximumPixels) {
        *error = QStringLiteral("picture too large: %1 x %2").arg(size.width()).arg(size.height());
        return {};
    }
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        *error = reader.errorString();
        return {};
    }
    if (image.size() != size) {
        *error = QStringLiteral("decoded size differs from the header");
        return {};
    }
    return image;
}

} // namespace

QByteArray imageToPng(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        qCWarning(Core::lcImage) << "imageToPng: cannot write the picture as PNG";
        return {};
    }
    return bytes;
}

QImage imageFromPng(const QByteArray& png)
{
    QString error;
    const QImage image = read(png, &error);
    if (image.isNull())
        qCWarning(Core::lcImage).noquote()
            << "failed to convert data to image:" << png.left(16).toHex(' ') << "-" << error;
    return image;
}

QPixmap pixmapFromPng(const QByteArray& png)
{
    if (png.isEmpty())
        return {};
    return QPixmap::fromImage(imageFromPng(png));
}
