/*
 * Puts a GLPictureRenderer inside a QOpenGLWidget: the widget supplies the context, the size and
 * the repaints, and the renderer does the drawing. A new picture goes to the renderer first and
 * then, as a posted event, to the main thread, where event() turns it into an update() and Qt
 * later calls paintGL.
 */
#include "playback/display/GLPlayer.h"

#include "playback/PlayerEvents.h"
#include "playback/StartUpMessage.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QOpenGLContext>

class GLPlayer::GLPlayerPrivate
{
public:
    GLPictureRenderer renderer;
};

GLPlayer::GLPlayer(QWidget* parent)
    : QOpenGLWidget(parent)
    , d(new GLPlayerPrivate)
{
    // The framebuffer keeps what was drawn: margins and border are drawn only when they change, and
    // Qt does not clear the whole framebuffer before each paint.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    Playback::showStartUpMessage(QCoreApplication::translate("GLPlayer", "Initializing OpenGL..."));
}

GLPlayer::~GLPlayer()
{
    // There is no context if the widget was never initialized, and then nothing to free. Otherwise
    // the texture and shader must go while the context still exists and is current, before the
    // base class destroys it.
    if (context()) {
        makeCurrent();
        d->renderer.release();
        doneCurrent();
    }
}

void GLPlayer::setFrame(const Media::Picture& picture)
{
    d->renderer.setFrame(picture);
    // postEvent may be called on any thread, update() may not. The picture is stored before the
    // event is posted, so the paint that follows finds it.
    QCoreApplication::postEvent(this, new ThreadSafeUpdateEvent);
}

void GLPlayer::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (d->renderer.setAspectRatio(ratio))
        update();
}

QImage GLPlayer::grabImage()
{
    return d->renderer.grabImage(size());
}

void GLPlayer::setScaleToFit(bool on)
{
    if (d->renderer.setScaleToFit(on))
        update();
}

QPointF GLPlayer::relativePosition(const QPoint& point)
{
    return d->renderer.relativePosition(point, size());
}

void GLPlayer::setBorderColor(const QColor& colour)
{
    if (d->renderer.setBorderColor(colour))
        update();
}

GLPictureRenderer& GLPlayer::pictureRenderer() const
{
    return d->renderer;
}

QImage GLPlayer::shownImage()
{
    return grabFramebuffer();
}

bool GLPlayer::event(QEvent* event)
{
    if (event->type() == Playback::eventType(Playback::EventType::ThreadSafeUpdate)) {
        update();
        return true;
    }
    return QOpenGLWidget::event(event);
}

void GLPlayer::initializeGL()
{
    // Qt makes the context current before initializeGL, resizeGL and paintGL; the destructor and
    // the double click must do so themselves.
    d->renderer.initialize(context(), isValid());
}

void GLPlayer::resizeGL(int w, int h)
{
    d->renderer.resize(w, h);
}

void GLPlayer::paintGL()
{
    d->renderer.paint(size());
}

void GLPlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (context()) {
        makeCurrent();
        const bool rebuilt = d->renderer.rebuildProgram();
        doneCurrent();
        if (rebuilt)
            update();
    }
    QOpenGLWidget::mouseDoubleClickEvent(event);
}
