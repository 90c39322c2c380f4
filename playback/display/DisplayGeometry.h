#pragma once

#include "media/format/AspectRatio.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>

namespace Playback {

// The size a picture of `pictureSize` is shown at in a widget of `widgetSize`. Its width follows
// the stored ratio when that is valid and not 1:1, else the picture's own ratio when valid
// (invalid for the plain display), else its own width. The result is scaled to fit inside the
// widget, keeping its shape, when scaleToFit is on or when it does not fit.
QSize shownPictureSize(const QSize& pictureSize, const Media::AspectRatio& storedRatio,
                       const Media::AspectRatio& ownRatio, bool scaleToFit, const QSize& widgetSize);

// The place of a widget point in a centred picture of `shownSize`, as fractions of that size;
// (0, 0) outside it.
QPointF relativePicturePosition(const QPoint& point, const QSize& shownSize, const QSize& widgetSize);

} // namespace Playback
