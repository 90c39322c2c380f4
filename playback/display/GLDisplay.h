#pragma once

#include <QtCore/QSize>
#include <QtCore/QtGlobal>
#include <QtGui/QImage>

#include <memory>

class GLPictureRenderer;

namespace Playback {
class DrawnSizeHint;
}

// What the OpenGL displays (the widget GLPlayer and the window GLWindowPlayer) answer beside Player:
// found with dynamic_cast on a player widget's display.
class GLDisplay
{
public:
    virtual ~GLDisplay() = default;

    // Off (the default), every picture taller than 479 lines is shown from its first field. On, only
    // while that field still has the lines the picture is drawn with: a picture that already comes
    // at about the drawn size (a live preview decoded smaller) keeps all its lines.
    void setFieldsOnlyWhenTallEnough(bool on);
    // See GLPictureRenderer::setPicturesShared.
    void setPicturesShared(bool on);
    // See GLPictureRenderer::setDrawnSizeHint.
    void setDrawnSizeHint(const std::shared_ptr<Playback::DrawnSizeHint>& hint);

    // After the first paint: whether pictures go through the shader, and the size of the texture
    // the last picture was uploaded as.
    bool usesShaders() const;
    QSize textureSize() const;
    // The size the current picture is drawn at, border excluded.
    QSize drawnSize() const;
    // Pictures uploaded and drawn, and pictures that never were: replaced before a paint took them
    // (for the benchmarks).
    qint64 picturesShown() const;
    qint64 picturesDropped() const;
    // What the display last drew, as the window system shows it.
    virtual QImage shownImage() = 0;

protected:
    // The drawing both displays share; it answers the questions above.
    virtual GLPictureRenderer& pictureRenderer() const = 0;
};
