/*
 * Shows playback pictures in one of two displays, plain or OpenGL, and passes transport requests
 * to the clock thread as queued commands. Pictures arrive in setFrame on the clock's thread. If
 * the right display is current they go straight to it under displayLock, otherwise the switch is
 * queued to the main thread. selectDisplay makes displays on first use and keeps hidden ones for
 * reuse. Signals of the control come back here to recolour the border or queue a jump. The clock
 * must end before the private data and the displays go, which the destructor sees to.
 */
#include "playback/MediaPlayerWidget.h"

#include "playback/ControlInterface.h"
#include "playback/MediaPlayerThread.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"
#include "playback/display/GLPlayer.h"
#include "playback/display/GLWindowPlayer.h"
#include "playback/display/SimplePlayer.h"

#include <QtCore/QDataStream>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QMutex>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QOpenGLContext>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using Playback::lcDisplay;

namespace {

// MIME types that dropEvent tests before it looks at file URLs. A clip drop carries one int, a log
// or marker drop two.
const QString clipIdFormat = QStringLiteral("application/preview/clip.id");
const QString logIdFormat = QStringLiteral("application/preview/log.id");
const QString markerIdFormat = QStringLiteral("application/preview/marker.id");

// Decided once per process: a context that can be made is the platform's OpenGL support.
bool platformHasOpenGl()
{
    // Creating a context needs a running QGuiApplication, so the first call must not come from
    // static initialisation.
    static const bool supported = [] {
        QOpenGLContext context;
        return context.create();
    }();
    return supported;
}

} // namespace

class MediaPlayerWidget::MediaPlayerWidgetPrivate
{
public:
    explicit MediaPlayerWidgetPrivate(MediaPlayerWidget* owner);

    void selectDisplay(DisplayKind kind);
    void queueCommand(qint32 type, qint32 value) { clock->addCommand(MediaPlayerThread::Command{type, value}); }
    void onStateChanged();
    void onDurationChanged();
    // Takes the OpenGL display away; the next picture makes one of the kind now asked for.
    void dropOpenGlDisplay();

    MediaPlayerWidget* q;
    // Deleted by hand in the widget's destructor, because it must end before the other members go.
    MediaPlayerThread* clock;
    Media::AspectRatio aspectRatio;
    bool scaleToFit = false;
    // A null point means that no press is waiting to become a drag.
    QPoint pressPosition;
    // Changes together with current, under displayLock: current is null exactly when this is
    // NoDisplay.
    DisplayKind currentKind = NoDisplay;
    // Set in the constructor and not changed later, so setFrame can read it from the clock thread
    // without the lock.
    bool openGlAllowed = false;
    bool openGlWindow = true;
    // Holds at most one display per kind, with no entry for NoDisplay. The displays are child
    // widgets, so Qt deletes those still here along with the widget.
    QMap<DisplayKind, Player*> displays;
    // The clock thread reads the current display in setFrame while the main thread may switch it.
    mutable QMutex displayLock;
    Player* current = nullptr;
    QVBoxLayout* layout;
    // Becomes null by itself when the control is destroyed, so setControlInterface does not
    // disconnect from a dead object.
    QPointer<ControlInterface> connectedControl;
};

MediaPlayerWidget::MediaPlayerWidgetPrivate::MediaPlayerWidgetPrivate(MediaPlayerWidget* owner)
    : q(owner)
    , clock(new MediaPlayerThread(owner, owner))
    , layout(new QVBoxLayout(owner))
{
    layout->setContentsMargins(0, 0, 0, 0);
    const bool platformSupport = platformHasOpenGl();
    const bool disabled = Playback::openGlDisabled();
    if (!platformSupport)
        qCWarning(lcDisplay) << "No OpenGL support";
    else if (disabled)
        qCInfo(lcDisplay) << "OpenGL: disabled";
    openGlAllowed = platformSupport && !disabled;
    // The widget's own d is not assigned until this constructor returns, so code reached from here
    // must use these members and not the widget's public methods.
    selectDisplay(openGlAllowed ? OpenGl : Plain);
}

void MediaPlayerWidget::MediaPlayerWidgetPrivate::selectDisplay(DisplayKind kind)
{
    // Must come before the comparison below. With OpenGL not allowed and the plain display shown,
    // a request for OpenGL becomes Plain and ends there.
    if (kind == OpenGl && !openGlAllowed)
        kind = Plain;
    if (kind == currentKind)
        return;
    // Finds nothing for NoDisplay, as on the first call from the constructor. The old display is
    // only hidden and stays in the map for the next switch.
    if (Player* old = displays.value(currentKind)) {
        old->reset();
        // Player is not a QWidget, so the cast goes across to the widget side of the same object;
        // every display must derive from both.
        dynamic_cast<QWidget*>(old)->hide();
    }
    Player* display = displays.value(kind);
    if (!display) {
        QWidget* widget = nullptr;
        if (kind == Plain) {
            qCInfo(lcDisplay) << "switching to SIMPLE";
            auto* simple = new SimplePlayer(q);
            widget = simple;
            display = simple;
        } else {
            qCInfo(lcDisplay) << "switching to OPENGL";
            if (openGlWindow) {
                auto* gl = new GLWindowPlayer(q);
                widget = gl;
                display = gl;
            } else {
                auto* gl = new GLPlayer(q);
                widget = gl;
                display = gl;
            }
        }
        layout->addWidget(widget);
        displays.insert(kind, display);
    }
    {
        // Held just for the two assignments, so the clock sees the old pair or the new one and not
        // a mix.
        QMutexLocker locker(&displayLock);
        currentKind = kind;
        current = display;
    }
    // The setters reach only the display that is current at the time. A new display, or one hidden
    // meanwhile, gets the remembered values here.
    display->setAspectRatio(aspectRatio);
    display->setScaleToFit(scaleToFit);
    // A display made while a recording runs shows its border in the recording's colour.
    onStateChanged();
    dynamic_cast<QWidget*>(display)->show();
}

void MediaPlayerWidget::MediaPlayerWidgetPrivate::dropOpenGlDisplay()
{
    Player* old = displays.value(OpenGl);
    if (!old)
        return;
    {
        // The clock may be handing the old display a picture: it holds the lock meanwhile.
        QMutexLocker locker(&displayLock);
        // When the plain display is current, it stays. Otherwise setFrame finds NoDisplay from
        // here on and asks for a switch.
        if (current == old) {
            current = nullptr;
            currentKind = NoDisplay;
        }
    }
    displays.remove(OpenGl);
    // Runs after the lock is released: by now neither the map nor current leads to the old
    // display. Deleting the widget also takes it out of the layout.
    delete dynamic_cast<QWidget*>(old);
}

void MediaPlayerWidget::MediaPlayerWidgetPrivate::onStateChanged()
{
    // Read without the lock, since current changes only on the main thread, where this runs too.
    // With no display nothing is lost, because selectDisplay calls this again for the next one.
    Player* display = current;
    if (!display)
        return;
    ControlInterface* control = clock->control();
    display->setBorderColor(control && control->isRecording() ? QColor(255, 0, 0) : QColor(0, 160, 0));
}

void MediaPlayerWidget::MediaPlayerWidgetPrivate::onDurationChanged()
{
    ControlInterface* control = clock->control();
    // The target is the position the control already reports, so the jump is not meant to move
    // playback elsewhere.
    if (control && control->isOpen())
        queueCommand(MediaPlayerThread::Command::JumpToPosition, control->position());
}

MediaPlayerWidget::MediaPlayerWidget(QWidget* parent)
    : QFrame(parent)
    , d(new MediaPlayerWidgetPrivate(this))
{
    setAcceptDrops(true);
    // A click on the picture gives the player the keyboard: its single-key shortcuts must not be typed
    // into the field the user left.
    setFocusPolicy(Qt::ClickFocus);
}

MediaPlayerWidget::~MediaPlayerWidget()
{
    // setFrame uses d and the displays, which are destroyed only after this body, so the clock has
    // to be gone by its end.
    d->clock->close();
    // The clock calls setFrame on this widget until it has ended.
    delete d->clock;
    d->clock = nullptr;
}

void MediaPlayerWidget::setControlInterface(ControlInterface* control)
{
    if (control == d->clock->control())
        return;
    // Drops the old control's connections to this widget; otherwise its signals would still
    // recolour the border and queue jumps for the new one.
    if (d->connectedControl)
        d->connectedControl->disconnect(this);
    d->clock->setControlInterface(control);
    d->connectedControl = control;
    if (control) {
        // Passing this as context runs the lambda on the widget's thread and ends the connection
        // with the widget.
        connect(control, &PreviewInterface::stateChanged, this, [this] { d->onStateChanged(); });
        connect(control, &PreviewInterface::durationChanged, this, [this] { d->onDurationChanged(); });
        d->onStateChanged();
    }
}

double MediaPlayerWidget::speed() const
{
    return d->clock->speed();
}

void MediaPlayerWidget::toggleDisplay()
{
    // Plain 0 gives 1 (OpenGl), OpenGl 1 gives 0 (Plain), and NoDisplay 2 gives 3 % 2 = 1, also
    // OpenGl.
    d->selectDisplay(DisplayKind((d->currentKind + 1) % 2));
}

void MediaPlayerWidget::setImage(const QImage& image)
{
    // Stills go to the plain display, even where OpenGL is allowed; the next setFrame then
    // switches back to OpenGL. After this call current is not null.
    d->selectDisplay(Plain);
    d->current->setImage(image);
}

void MediaPlayerWidget::setFrame(const Media::Picture& picture)
{
    const DisplayKind wanted = d->openGlAllowed ? OpenGl : Plain;
    {
        // Held during the display's setFrame, so the display cannot be deleted in the middle of
        // it. That setFrame must therefore not wait for the main thread, which may itself be
        // waiting for this lock. The lock is released before switchAndShow, because selectDisplay
        // takes it again and the mutex is not recursive.
        QMutexLocker locker(&d->displayLock);
        if (d->currentKind == wanted && d->current) {
            d->current->setFrame(picture);
            return;
        }
    }
    // Displays are made, shown and hidden on the main thread only: the switch waits for it there,
    // and the picture is shown once the switch is done.
    const auto switchAndShow = [this, wanted, picture] {
        d->selectDisplay(wanted);
        d->current->setFrame(picture);
    };
    // The clock does not wait for a queued switch, so several pictures may queue up before the
    // first one runs. The later ones find the display already current and are just shown. Calls
    // still queued when the widget is destroyed are dropped by Qt.
    if (QThread::currentThread() == thread())
        switchAndShow();
    else
        QMetaObject::invokeMethod(this, switchAndShow, Qt::QueuedConnection);
}

void MediaPlayerWidget::reset()
{
    qCDebug(lcDisplay) << "MediaPlayerWidget::reset";
    d->clock->resetDisplay();
}

void MediaPlayerWidget::setAspectRatio(const Media::AspectRatio& ratio)
{
    d->aspectRatio = ratio;
    if (d->current)
        d->current->setAspectRatio(ratio);
}

QImage MediaPlayerWidget::grabImage()
{
    return d->current ? d->current->grabImage() : QImage();
}

void MediaPlayerWidget::setScaleToFit(bool on)
{
    d->scaleToFit = on;
    if (d->current)
        d->current->setScaleToFit(on);
}

void MediaPlayerWidget::setBorderColor(const QColor& colour)
{
    // Not remembered, unlike the ratio and the scaling: the next state change or display switch
    // sets the recording colour again.
    if (d->current)
        d->current->setBorderColor(colour);
}

MediaPlayerThread* MediaPlayerWidget::clock() const
{
    return d->clock;
}

MediaPlayerWidget::DisplayKind MediaPlayerWidget::currentDisplayKind() const
{
    QMutexLocker locker(&d->displayLock);
    return d->currentKind;
}

Player* MediaPlayerWidget::currentDisplay() const
{
    // The lock covers reading the pointer, not using it: setOpenGlWindow may delete the display
    // later, so callers should not keep it.
    QMutexLocker locker(&d->displayLock);
    return d->current;
}

bool MediaPlayerWidget::openGlAllowed() const
{
    return d->openGlAllowed;
}

void MediaPlayerWidget::setOpenGlWindow(bool on)
{
    if (on == d->openGlWindow)
        return;
    d->openGlWindow = on;
    // selectDisplay would otherwise reuse the existing display of the other class from the map.
    d->dropOpenGlDisplay();
}

bool MediaPlayerWidget::openGlWindow() const
{
    return d->openGlWindow;
}

void MediaPlayerWidget::setCurrentTimecode(const Media::Timecode& time)
{
    ControlInterface* control = d->clock->control();
    if (!control || !control->isOpen())
        return;
    // Timecodes count from midnight, positions from the start of the material. At 25 frames a
    // second, a start of 01:00:00:00 is 90000 and a time of 01:00:02:10 is 90060, so the jump goes
    // to 60.
    const qint64 index = time.toFrameCount() - control->startTimecode().toFrameCount();
    d->queueCommand(MediaPlayerThread::Command::JumpToPosition, qint32(index));
}

void MediaPlayerWidget::setPlaybackSuspended(bool suspended)
{
    // Resuming queues speed 1, whatever the speed was before the pause.
    d->queueCommand(MediaPlayerThread::Command::SetSpeed, suspended ? 0 : 1);
}

void MediaPlayerWidget::setMuted(bool muted)
{
    d->clock->setMuted(muted);
}

void MediaPlayerWidget::setLevels(const Media::AudioLevels& levels)
{
    d->clock->setLevels(levels);
}

void MediaPlayerWidget::stopLoop()
{
    d->queueCommand(MediaPlayerThread::Command::SetSpeed, 0);
}

void MediaPlayerWidget::startLoop()
{
    ControlInterface* control = d->clock->control();
    if (control && control->isOpen()) {
        qCDebug(lcDisplay) << "MediaPlayerWidget::startLoop: success:" << control;
        d->queueCommand(MediaPlayerThread::Command::SetSpeed, 1);
    } else {
        // Nothing open yet (Ingest before its live source comes): nothing to loop, and nothing wrong.
        qCDebug(lcDisplay) << "MediaPlayerWidget::startLoop: nothing open:" << control;
    }
}

void MediaPlayerWidget::setSpeed(double speed)
{
    // Commands carry whole numbers, so the fraction is cut off towards zero: 2.7 is queued as 2.
    d->queueCommand(MediaPlayerThread::Command::SetSpeed, qint32(speed));
}

void MediaPlayerWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    bool accepted = data->hasFormat(clipIdFormat) || data->hasFormat(logIdFormat) || data->hasFormat(markerIdFormat);
    const QList<QUrl> urls = data->urls();
    // toLocalFile is empty for a URL that is not a local file, so a drag with only web links is
    // ignored, while one local file among them is enough.
    for (const QUrl& url : urls)
        accepted = accepted || !url.toLocalFile().isEmpty();
    if (accepted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MediaPlayerWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt sends move events only after the enter event was accepted, so the formats need no second
    // test.
    event->acceptProposedAction();
}

void MediaPlayerWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Reads count ints of four bytes each. A payload that is too short, such as 4 bytes where two
    // ints are wanted, leaves the stream in an error state and gives an empty vector, so no signal
    // is sent.
    const auto ints = [data](const QString& format, int count) {
        QByteArray bytes = data->data(format);
        QDataStream stream(&bytes, QIODevice::ReadOnly);
        QVector<int> values(count, -1);
        for (int& value : values)
            stream >> value;
        return stream.status() == QDataStream::Ok ? values : QVector<int>();
    };
    if (data->hasFormat(clipIdFormat)) {
        const QVector<int> values = ints(clipIdFormat, 1);
        if (!values.isEmpty())
            emit clipDropped(values.at(0));
        // Returns even when the payload could not be read, so that a drag of this format is not
        // taken for a file drop as well.
        return;
    }
    if (data->hasFormat(logIdFormat)) {
        const QVector<int> values = ints(logIdFormat, 2);
        if (!values.isEmpty())
            emit logEntryDropped(values.at(0), values.at(1));
        return;
    }
    if (data->hasFormat(markerIdFormat)) {
        const QVector<int> values = ints(markerIdFormat, 2);
        if (!values.isEmpty())
            emit markerDropped(values.at(0), values.at(1));
        return;
    }
    const QList<QUrl> urls = data->urls();
    // Only the first local file counts. Dropping b.mov before a.xml reports b.mov; with a.xml
    // first, nothing is reported.
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        // Interchange files have importers of their own; suffixes are case-insensitive.
        if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            || path.endsWith(QLatin1String(".aaf"), Qt::CaseInsensitive))
            return;
        event->acceptProposedAction();
        emit fileDropped(path);
        return;
    }
}

void MediaPlayerWidget::mousePressEvent(QMouseEvent* event)
{
    d->pressPosition = event->pos();
    // The OpenGL picture window hands its clicks over as events of its own, which Qt gives no focus by.
    setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(event);
}

void MediaPlayerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (d->pressPosition.isNull())
        return;
    // With a start distance of 10, a move of 6 across and 4 down is still a click, and 6 and 5
    // starts a drag.
    if ((event->pos() - d->pressPosition).manhattanLength() <= QApplication::startDragDistance())
        return;
    // A null position means that the pointer is outside the picture, or that there is no display,
    // and then no drag is reported.
    const QPointF position = d->current ? d->current->relativePosition(event->pos()) : QPointF();
    if (!position.isNull())
        emit dragStarted(position);
    // Cleared whether or not a drag was reported, so one press gives at most one dragStarted.
    d->pressPosition = QPoint();
}
