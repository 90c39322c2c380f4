/*
 * Forwards each call to the renderer that the concrete display returns from pictureRenderer(),
 * keeping no state of its own. As that method is pure virtual here, these calls must not be made
 * while this base is being constructed or destroyed.
 */
#include "playback/display/GLDisplay.h"

#include "playback/display/GLPictureRenderer.h"

void GLDisplay::setFieldsOnlyWhenTallEnough(bool on)
{
    pictureRenderer().setFieldsOnlyWhenTallEnough(on);
}

void GLDisplay::setPicturesShared(bool on)
{
    pictureRenderer().setPicturesShared(on);
}

void GLDisplay::setDrawnSizeHint(const std::shared_ptr<Playback::DrawnSizeHint>& hint)
{
    pictureRenderer().setDrawnSizeHint(hint);
}

bool GLDisplay::usesShaders() const
{
    return pictureRenderer().usesShaders();
}

QSize GLDisplay::textureSize() const
{
    return pictureRenderer().textureSize();
}

QSize GLDisplay::drawnSize() const
{
    return pictureRenderer().drawnSize();
}

qint64 GLDisplay::picturesShown() const
{
    return pictureRenderer().picturesShown();
}

qint64 GLDisplay::picturesDropped() const
{
    return pictureRenderer().picturesDropped();
}
