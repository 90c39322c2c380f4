/*
 * Adapts the free thumbnail painting functions to the picture interface of the asset entries,
 * passing arguments and results through unchanged.
 */
#include "widgets/metadata/PaintedEntryPictures.h"

#include "widgets/metadata/ThumbnailPainters.h"

namespace Widgets {

QPixmap PaintedEntryPictures::fileTypeIcon(const FileType& type)
{
    // The leading :: is needed here and below: the plain name would find the member itself and
    // recurse without end.
    return ::fileTypeIcon(type);
}

QPixmap PaintedEntryPictures::smallThumbnailIcon(const QPixmap& picture)
{
    return ::smallThumbnailIcon(picture);
}

QPixmap PaintedEntryPictures::decoratedThumbnail(const QPixmap& thumbnail, int statusFlags, const QColor& color,
                                                 bool marked, bool isSequence, int ownership)
{
    return ::decoratedThumbnail(thumbnail, statusFlags, color, marked, isSequence, ownership);
}

} // namespace Widgets
