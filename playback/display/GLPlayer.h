#pragma once

#include "playback/Player.h"
#include "playback/display/GLDisplay.h"
#include "playback/display/GLPictureRenderer.h"

#include <QtWidgets/QOpenGLWidget>

#include <memory>

// The OpenGL display as a widget (see GLPictureRenderer for what it draws). Pictures arrive on the
// clock thread and are painted on the main thread. Qt composes the widget into its window's backing
// store, which costs a copy and a blend of the whole window per picture; GLWindowPlayer avoids it.
class GLPlayer : public QOpenGLWidget, public Player, public GLDisplay
{
    Q_OBJECT
    Q_INTERFACES(Player)

public:
    explicit GLPlayer(QWidget* parent);
    ~GLPlayer() override;

    void setFrame(const Media::Picture& picture) override;
    void setAspectRatio(const Media::AspectRatio& ratio) override;
    QImage grabImage() override;
    void setScaleToFit(bool on) override;
    QPointF relativePosition(const QPoint& point) override;
    void setBorderColor(const QColor& colour) override;

    // The framebuffer as grabFramebuffer reads it.
    QImage shownImage() override;

protected:
    GLPictureRenderer& pictureRenderer() const override;
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class GLPlayerPrivate;
    std::unique_ptr<GLPlayerPrivate> d;
};
