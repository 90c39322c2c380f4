#include "core/image/Thumbnails.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>

namespace {

constexpr int side = 177;
// A stored ratio may be damaged; the thumbnail stays a thumbnail.
constexpr int maximumHeight = 4 * side;

} // namespace

QImage scaleThumbnail(const QImage& image)
{
    if (image.width() < side && image.height() < side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage scaleThumbnailToAspect(const QImage& image, int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        qCWarning(Core::lcImage) << "scaleThumbnailToAspect: invalid aspect ratio" << numerator << "/" << denominator;
        return scaleThumbnail(image);
    }
    const double height = double(denominator) / numerator * side;
    const int targetHeight = qBound(1, int(height), maximumHeight);
    if (image.width() < side && image.height() < targetHeight)
        return image;
    return image.scaled(side, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage blankThumbnailImage()
{
    QImage image(177, 100, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}
