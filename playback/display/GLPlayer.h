#pragma once

#include "playback/Player.h"

#include <QtGui/QOpenGLFunctions>
#include <QtWidgets/QOpenGLWidget>

#include <memory>

// The source text of a shader: with "debug-shader" set, a file "<name>.txt" in the working folder
// when there is one; else the resource ":/shaders/<name>"; else empty, with a warning.
QString readShader(const QString& name);

// The OpenGL display: each new picture is uploaded once as a texture and drawn on a quad centred
// in the widget, keeping its shape, with a one-pixel border. YCbCr becomes RGB in a fragment shader,
// or on the CPU when shaders are off or the shader does not build. Pictures arrive on the clock
// thread and are painted on the main thread.
class GLPlayer : public QOpenGLWidget, public Player, protected QOpenGLFunctions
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

    // Off (the default), every picture taller than 479 lines is shown from its first field. On, only
    // while that field still has the lines the picture is drawn with: a picture that already comes
    // at about the drawn size (a live preview decoded smaller) keeps all its lines.
    void setFieldsOnlyWhenTallEnough(bool on);

    // After the first paint: whether pictures go through the shader, and the size of the texture
    // the last picture was uploaded as.
    bool usesShaders() const;
    QSize textureSize() const;
    // The size the current picture is drawn at, border excluded.
    QSize drawnSize() const;
    // Pictures uploaded and drawn, and pictures that never were: handed over while a paint held
    // the picture, or replaced before a paint took them (for the playback benchmark).
    qint64 picturesShown() const;
    qint64 picturesDropped() const;

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class GLPlayerPrivate;
    std::unique_ptr<GLPlayerPrivate> d;
};
