#pragma once

#include "media/format/AspectRatio.h"
#include "media/picture/Picture.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtGui/QImage>

// The display side of playback, found with qobject_cast on display widgets.
class Player
{
public:
    virtual ~Player() = default;
    virtual void setImage(const QImage& image) { Q_UNUSED(image) }
    // Called on the clock thread: implementations hand the picture to the main thread themselves.
    virtual void setFrame(const Media::Picture& picture) = 0;
    virtual void reset() {}
    virtual void setAspectRatio(const Media::AspectRatio& ratio) = 0;
    virtual QImage grabImage() { return {}; }
    // On: pictures smaller than the view are scaled up to fit; off: shown at their own size unless
    // larger than the view.
    virtual void setScaleToFit(bool on) { Q_UNUSED(on) }
    // The point's place in the shown picture as fractions of its width and height; (0, 0) outside.
    virtual QPointF relativePosition(const QPoint& point)
    {
        Q_UNUSED(point)
        return {0.0, 0.0};
    }
    // The colour of the line drawn around the picture.
    virtual void setBorderColor(const QColor& colour) { Q_UNUSED(colour) }
};

Q_DECLARE_INTERFACE(Player, "Player")
