#pragma once

#include "media/format/AspectRatio.h"
#include "media/picture/Picture.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <memory>

class QOpenGLContext;

namespace Playback {
class DrawnSizeHint;
}

// The source text of a shader: with "debug-shader" set, a file "<name>.txt" in the working folder
// when there is one; else the resource ":/shaders/<name>"; else empty, with a warning.
QString readShader(const QString& name);

// What the OpenGL displays draw with, whatever surface they draw on: each new picture is uploaded
// once as a texture and drawn on a quad centred in the area, keeping its shape, with a one-pixel
// border. bgra pictures, and 4:2:x pictures converted to bgra as setFrame takes them, are uploaded as
// they are and drawn with one texture fetch a pixel; other YCbCr becomes RGB in a fragment shader, or
// on the CPU when shaders are off or the shader does not build. setFrame may be called on any thread;
// everything else on the thread that paints, the drawing calls with the surface's context current.
class GLPictureRenderer
{
public:
    GLPictureRenderer();
    ~GLPictureRenderer();
    GLPictureRenderer(const GLPictureRenderer&) = delete;
    GLPictureRenderer& operator=(const GLPictureRenderer&) = delete;

    // Keeps the picture for the next paint. A picture still waiting is replaced and counts as dropped;
    // the call never waits for a paint.
    void setFrame(const Media::Picture& picture);
    // Each true when the value changed (the surface then repaints).
    bool setAspectRatio(const Media::AspectRatio& ratio);
    bool setScaleToFit(bool on);
    bool setBorderColor(const QColor& colour);
    void setFieldsOnlyWhenTallEnough(bool on);
    // Off (the default), setFrame copies the picture, or converts it to bgra (4:2:x as wide as a
    // multiple of 4, unless fields are shown only when tall enough): file players' decoders write their
    // next picture into the same buffers. On, for a caller that never rewrites a picture once handed over (the live
    // input), setFrame keeps the picture itself, sharing its block.
    void setPicturesShared(bool on);
    // With a hint (null, the default, for none), each paint notes in it the size the picture is drawn
    // at, and a bgra picture its source scaled to that size is laid out as the picture it was scaled
    // from: drawn one texel a pixel while the layout holds, scaled again to the new layout after a
    // change. A hint replaced is cleared. On the painting thread.
    void setDrawnSizeHint(const std::shared_ptr<Playback::DrawnSizeHint>& hint);

    // The last picture at the size it is shown at in `area`; null without one.
    QImage grabImage(const QSize& area) const;
    QPointF relativePosition(const QPoint& point, const QSize& area) const;

    bool usesShaders() const;
    QSize textureSize() const;
    QSize drawnSize() const;
    qint64 picturesShown() const;
    qint64 picturesDropped() const;

    // With `context` current: the functions, the shader and the texture (`valid` is the surface's
    // own answer, logged with the rest of the OpenGL information).
    void initialize(QOpenGLContext* context, bool valid);
    // A new surface size: its framebuffer comes undefined.
    void resize(int w, int h);
    void paint(const QSize& area);
    // Builds the shader again from its source (a debugging aid); false when shaders are off.
    bool rebuildProgram();
    // Frees the shader and texture; with the context current.
    void release();
    // On (the default), the framebuffer keeps what a paint drew, and margins and border are drawn
    // only when they change; off (a swapped window, whose back buffer is undefined after a swap),
    // every paint draws them.
    void setFramebufferKept(bool kept);

private:
    class GLPictureRendererPrivate;
    std::unique_ptr<GLPictureRendererPrivate> d;
};
