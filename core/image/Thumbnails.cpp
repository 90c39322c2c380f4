#include "core/image/Thumbnails.h"

#include <QtCore/QDebug>

namespace Thumbnails {

constexpr int side = 177;
// A stored ratio may be damaged; the thumbnail stays a thumbnail.
constexpr int maximumHeight = 4 * side;

} // namespace Thumbnails

QImage scaleThumbnail(const QImage& image)
{
    if (image.width() < Thumbnails::side && image.height() < Thumbnails::side)
        return image;
    return image.scaled(Thumbnails::side, Thumbnails::side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage scaleThumbnailToAspect(const QImage& image, int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0) {
        qWarning() << "scaleThumbnailToAspect: invalid aspect ratio" << numerator << "/" << denominator;
        return scaleThumbnail(image);
    }
    const double height = double(denominator) / numerator * Thumbnails::side;
    const int targetHeight = qBound(1, int(height), Thumbnails::maximumHeight);
    if (image.width() < Thumbnails::side && image.height() < targetHeight)
        return image;
    return image.scaled(Thumbnails::side, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
