/*
 * Works out how large a picture is shown and which spot of it a widget point falls on, from the
 * arguments alone.
 */
#include "playback/display/DisplayGeometry.h"

namespace Playback {

QSize shownPictureSize(const QSize& pictureSize, const Media::AspectRatio& storedRatio,
                       const Media::AspectRatio& ownRatio, bool scaleToFit, const QSize& widgetSize)
{
    const int h = pictureSize.height();
    int width = pictureSize.width();
    // The height is kept and the width follows from it: 400 lines at 3:2 become 600 wide.
    if (storedRatio.isValid() && storedRatio != Media::AspectRatio(Media::AspectRatio::Square))
        width = int(h * storedRatio.toDouble());
    else if (ownRatio.isValid())
        width = int(h * ownRatio.toDouble());
    QSize size(width, h);
    if (scaleToFit || size.width() > widgetSize.width() || size.height() > widgetSize.height())
        size.scale(widgetSize, Qt::KeepAspectRatio);
    return size;
}

QPointF relativePicturePosition(const QPoint& point, const QSize& shownSize, const QSize& widgetSize)
{
    const int w = shownSize.width();
    const int h = shownSize.height();
    if (w <= 0 || h <= 0)
        return {0.0, 0.0};
    // Half the spare room lies before the picture: 300 wide in a widget of 500 it starts at 100,
    // so x = 250 is 150 into it and gives 0.5. A point at exactly w or h still counts as inside
    // and gives 1.0.
    const int x = point.x() - (widgetSize.width() - w) / 2;
    const int y = point.y() - (widgetSize.height() - h) / 2;
    if (x < 0 || y < 0 || x > w || y > h)
        return {0.0, 0.0};
    return {double(x) / w, double(y) / h};
}

} // namespace Playback
