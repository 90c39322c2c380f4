#include "playback/display/GLWindowPlayer.h"

#include "playback/PlayerEvents.h"
#include "playback/StartUpMessage.h"
#include "playback/display/GLPictureRenderer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLWindow>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtGui/QSurfaceFormat>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <atomic>

namespace Playback {

// The window the pictures are drawn in. Input that a widget in its place would have received goes to
// the host widget instead, at the same place, and from there up its parents as Qt propagates it.
class GLPictureWindow : public QOpenGLWindow
{
public:
    explicit GLPictureWindow(GLPictureRenderer& renderer)
        : m_renderer(renderer)
    {
        // A click must not take the key focus from the window's widgets (and their shortcuts).
        setFlag(Qt::WindowDoesNotAcceptFocus);
        // Nothing is tested for depth: without a depth or stencil buffer llvmpipe may draw the picture
        // on its fast path for copies and scaling.
        QSurfaceFormat surface = requestedFormat();
        surface.setDepthBufferSize(0);
        surface.setStencilBufferSize(0);
        setFormat(surface);
    }

    // Asks the main thread for a paint of the latest picture, unless one is already asked for: a main
    // thread held up paints once for the pictures that came meanwhile. Any thread.
    void postPaint()
    {
        if (!m_paintPosted.exchange(true))
            QCoreApplication::postEvent(this, new ThreadSafeUpdateEvent);
    }

    void setHost(QWidget* host, QWidget* container)
    {
        m_host = host;
        m_container = container;
    }

protected:
    void initializeGL() override
    {
        m_renderer.initialize(context(), isValid());
        // The back buffer is undefined after a swap: margins and border are drawn every time.
        m_renderer.setFramebufferKept(false);
    }
    void resizeGL(int w, int h) override { m_renderer.resize(w, h); }
    void paintGL() override { m_renderer.paint(size()); }

    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            forwardMouse(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::Wheel:
            forwardWheel(static_cast<QWheelEvent*>(event));
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            forwardDrag(static_cast<QDropEvent*>(event));
            return true;
        case QEvent::DragLeave:
            if (m_dragTarget) {
                QDragLeaveEvent leave;
                QApplication::sendEvent(m_dragTarget, &leave);
            }
            m_dragTarget = nullptr;
            return true;
        default:
            break;
        }
        if (event->type() == Playback::eventType(Playback::EventType::ThreadSafeUpdate)) {
            m_paintPosted = false;
            // Painted now: the window's own update request waits for a platform timer (up to 5 ms), a
            // quarter of a frame at 50 frames a second.
            update();
            QEvent request(QEvent::UpdateRequest);
            QOpenGLWindow::event(&request);
            return true;
        }
        return QOpenGLWindow::event(event);
    }

private:
    QPointF toHost(const QPointF& point) const
    {
        return point + QPointF(m_container ? m_container->mapTo(m_host, QPoint()) : QPoint());
    }

    void forwardMouse(QMouseEvent* event)
    {
        if (!m_host) {
            event->ignore();
            return;
        }
        const QPointF local = toHost(event->localPos());
        const QPointF inWindow = QPointF(m_host->mapTo(m_host->window(), QPoint())) + local;
        QMouseEvent forwarded(event->type(), local, inWindow, event->screenPos(), event->button(), event->buttons(),
                              event->modifiers(), event->source());
        forwarded.setTimestamp(event->timestamp());
        QApplication::sendEvent(m_host, &forwarded);
        event->setAccepted(forwarded.isAccepted());
        // Widgets get a context menu request on a right press; a window does not.
        if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton && m_host) {
            QContextMenuEvent menu(QContextMenuEvent::Mouse, local.toPoint(), event->globalPos(), event->modifiers());
            QApplication::sendEvent(m_host, &menu);
        }
    }

    // Qt propagates only the wheel events of the window system to parents: a forwarded one is handed
    // up here, as it would have been.
    void forwardWheel(QWheelEvent* event)
    {
        event->ignore();
        QPointF at = toHost(event->position());
        for (QWidget* widget = m_host; widget; widget = widget->parentWidget()) {
            QWheelEvent forwarded(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                                  event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                                  event->source());
            forwarded.setTimestamp(event->timestamp());
            QApplication::sendEvent(widget, &forwarded);
            if (forwarded.isAccepted()) {
                event->accept();
                return;
            }
            if (widget->isWindow() || widget->testAttribute(Qt::WA_NoMousePropagation))
                return;
            at += widget->pos();
        }
    }

    // As Qt finds a drop target among widgets: the host or the nearest parent that takes drops.
    QWidget* dropTarget() const
    {
        QWidget* widget = m_host;
        while (widget && !widget->acceptDrops() && !widget->isWindow())
            widget = widget->parentWidget();
        return widget && widget->acceptDrops() && widget->isEnabled() ? widget : nullptr;
    }

    void forwardDrag(QDropEvent* event)
    {
        // A drag handed back to this window while it forwards one is not taken twice.
        if (m_forwardingDrag) {
            event->ignore();
            return;
        }
        const QScopedValueRollback<bool> forwarding(m_forwardingDrag, true);
        if (event->type() == QEvent::DragEnter)
            m_dragTarget = dropTarget();
        QPointer<QWidget> target = m_dragTarget;
        if (event->type() == QEvent::Drop)
            m_dragTarget = nullptr;
        if (!target || !m_host) {
            event->ignore();
            return;
        }
        const QPoint at = m_host->mapTo(target, toHost(event->posF()).toPoint());
        if (event->type() == QEvent::Drop) {
            QDropEvent drop(at, event->possibleActions(), event->mimeData(), event->mouseButtons(),
                            event->keyboardModifiers());
            QApplication::sendEvent(target, &drop);
            event->setDropAction(drop.dropAction());
            event->setAccepted(drop.isAccepted());
            return;
        }
        if (event->type() == QEvent::DragEnter) {
            QDragEnterEvent enter(at, event->possibleActions(), event->mimeData(), event->mouseButtons(),
                                  event->keyboardModifiers());
            QApplication::sendEvent(target, &enter);
            event->setDropAction(enter.dropAction());
            event->setAccepted(enter.isAccepted());
            if (!enter.isAccepted())
                m_dragTarget = nullptr;
            return;
        }
        QDragMoveEvent move(at, event->possibleActions(), event->mimeData(), event->mouseButtons(),
                            event->keyboardModifiers());
        QApplication::sendEvent(target, &move);
        event->setDropAction(move.dropAction());
        event->setAccepted(move.isAccepted());
    }

    GLPictureRenderer& m_renderer;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_dragTarget;
    bool m_forwardingDrag = false;
    std::atomic<bool> m_paintPosted{false};
};

} // namespace Playback

class GLWindowPlayer::GLWindowPlayerPrivate
{
public:
    GLPictureRenderer renderer;
    Playback::GLPictureWindow* window = nullptr;
    QWidget* container = nullptr;
};

GLWindowPlayer::GLWindowPlayer(QWidget* parent)
    : QWidget(parent)
    , d(new GLWindowPlayerPrivate)
{
    d->window = new Playback::GLPictureWindow(d->renderer);
    // The container owns the window.
    d->container = QWidget::createWindowContainer(d->window, this);
    d->container->setFocusPolicy(Qt::NoFocus);
    // The container would hand drags over the main window to the picture window, which hands them
    // back to the widgets (Qt sends the moves and the drop to the widget that took the drag's entry,
    // so the two would pass them round in a circle): the widgets take them directly.
    d->container->setAcceptDrops(false);
    d->window->setHost(this, d->container);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->container);
    Playback::showStartUpMessage(QCoreApplication::translate("GLPlayer", "Initializing OpenGL..."));
}

GLWindowPlayer::~GLWindowPlayer()
{
    if (d->window->isValid() && d->window->handle()) {
        d->window->makeCurrent();
        d->renderer.release();
        d->window->doneCurrent();
    }
    // The window goes first, as it draws with the renderer, and while it still has its platform
    // window: the container would destroy that before deleting it, and the window's destructor would
    // then make its context current on a new offscreen surface, whose making (on the offscreen
    // platform) delivers the window system's queued events: a queued exposure painted the half-deleted
    // window.
    delete d->window;
    delete d->container;
}

void GLWindowPlayer::setFrame(const Media::Picture& picture)
{
    d->renderer.setFrame(picture);
    d->window->postPaint();
}

void GLWindowPlayer::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (d->renderer.setAspectRatio(ratio))
        d->window->update();
}

QImage GLWindowPlayer::grabImage()
{
    return d->renderer.grabImage(size());
}

void GLWindowPlayer::setScaleToFit(bool on)
{
    if (d->renderer.setScaleToFit(on))
        d->window->update();
}

QPointF GLWindowPlayer::relativePosition(const QPoint& point)
{
    return d->renderer.relativePosition(point, size());
}

void GLWindowPlayer::setBorderColor(const QColor& colour)
{
    if (d->renderer.setBorderColor(colour))
        d->window->update();
}

GLPictureRenderer& GLWindowPlayer::pictureRenderer() const
{
    return d->renderer;
}

QImage GLWindowPlayer::shownImage()
{
    QWidget* top = window();
    QScreen* screen = top->screen();
    if (!screen)
        return {};
    const QPoint at = mapTo(top, QPoint());
    return screen->grabWindow(top->winId(), at.x(), at.y(), width(), height()).toImage();
}

QWindow* GLWindowPlayer::pictureWindow() const
{
    return d->window;
}

void GLWindowPlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (d->window->isValid()) {
        d->window->makeCurrent();
        const bool rebuilt = d->renderer.rebuildProgram();
        d->window->doneCurrent();
        if (rebuilt)
            d->window->update();
    }
    QWidget::mouseDoubleClickEvent(event);
}
