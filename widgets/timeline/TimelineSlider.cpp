/*
 * Draws a zoomable timeline in a graphics scene and turns mouse, wheel and key input into signals.
 * The item's x unit is the frame, with 0 at the period's start; layout() scales frames to pixels
 * and a separate zoom transform multiplies that. A click or drag doesn't move the playhead: it
 * emits currentChanged, and the playhead follows when setCurrentTimecode() is called. That call
 * also sends a moved marker's waiting in point and selects the entry under the playhead. Set the
 * period before adding marks, trims or ranges, because their frames are counted from its start.
 */
#include "widgets/timeline/TimelineSlider.h"

#include "core/image/PixmapEffects.h"
#include "interchange/NleLabelColours.h"
#include "logentries/undo/QuarnSignals.h"
#include "playback/shortcuts/ShortCuts.h"
#include "widgets/WidgetsLogging.h"
#include "widgets/timeline/Mark.h"
#include "widgets/timeline/MarkLayer.h"
#include "widgets/timeline/MarkerPopup.h"
#include "widgets/timeline/ScrollBar.h"
#include "widgets/timeline/TimecodeLabel.h"
#include "widgets/timeline/TimelineResizeAnimation.h"
#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtCore/QtMath>
#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsSceneWheelEvent>
#include <QtWidgets/QGraphicsView>

#include <algorithm>
#include <cmath>
#include <limits>

using Widgets::lcTimeline;

// Outside any namespace: the resource initialiser is declared where the macro is used.
static void initTimelineResources()
{
    Q_INIT_RESOURCE(timeline);
}

namespace {

// Tick length in pixels for a tick at `timecode` on the grid of the given steps.
int timelineTickLength(const Media::Timecode& timecode, int frameStep, int secondStep, int minuteStep)
{
    // Ticks lie on multiples of the step, so the remainder by 10 / step picks out the tens. At
    // step 2 it tests frames % 5, which holds for 10 and 20 but not for 12 to 18.
    if (frameStep > 0) {
        if (timecode.frames() == 0)
            return 9;
        return timecode.frames() % (10 / frameStep) == 0 ? 5 : 2;
    }
    // A step of 20 must not come in here: 10 / 20 is 0 in integers, and the remainder would divide
    // by zero.
    if (secondStep > 0 && secondStep <= 10) {
        if (timecode.seconds() == 0)
            return 9;
        return timecode.seconds() % (10 / secondStep) == 0 ? 5 : 2;
    }
    // At a step of 20 seconds the ticks at 20 and 40 are short, a full minute is medium and each
    // tenth minute long.
    if (secondStep > 0) {
        if (timecode.seconds() != 0)
            return 2;
        return timecode.minutes() % 10 == 0 ? 9 : 5;
    }
    // Needs minuteStep above zero, or the division below fails; paint() calls this only with one
    // of the three steps set.
    if (timecode.minutes() == 0)
        return 9;
    return timecode.minutes() % (10 / minuteStep) == 0 ? 5 : 2;
}

} // namespace

// ---- private part ----

namespace {

// Loads the handle images once the library's resources are registered.
QPixmap timelineImage(const char* name)
{
    // The static is initialised once, so the comma expression registers the resources on the first
    // call and not again. It has to run before a pixmap is loaded from a resource path, or that
    // pixmap is null.
    static const bool initialised = (initTimelineResources(), true);
    Q_UNUSED(initialised)
    return QPixmap(QString::fromLatin1(name));
}

} // namespace

// Runs inside the initialiser of the slider's own d, which is therefore not set yet. The parts
// made here get this object as an argument; nothing called from here may go through the slider's
// d.
TimelineSlider::TimelineSliderPrivate::TimelineSliderPrivate(TimelineSlider* owner)
    : QObject(owner)
    , owner(owner)
    , trimInImage(timelineImage(":/style/mark-in-handle"))
    , trimOutImage(timelineImage(":/style/mark-out-handle"))
    , logInImage(timelineImage(":/style/in-handle"))
    , logOutImage(timelineImage(":/style/out-handle"))
    , markerImage(timelineImage(":/style/marker-handle"))
    , selectedMarkerImage(timelineImage(":/style/marker-handle-big"))
    , blackMarkerImage(timelineImage(":/style/marker-handle-black"))
    , selectedBlackMarkerImage(timelineImage(":/style/marker-handle-black-big"))
{
    qRegisterMetaType<Mark*>("Mark*");
    scrollBar = new ScrollBar(owner, this);
    startLabel = new TimecodeLabel(Qt::AlignLeft | Qt::AlignBottom, owner, this);
    endLabel = new TimecodeLabel(Qt::AlignRight | Qt::AlignBottom, owner, this);
    // The playhead and the two trims start at frame -1, which means not placed. They stay for the
    // slider's whole life, while markers, entries and ranges come and go.
    playhead = new Mark(owner, this, Mark::Playhead, -1, -1);
    trimInMark = new Mark(owner, this, Mark::TrimIn, -1, -1);
    trimOutMark = new Mark(owner, this, Mark::TrimOut, -1, -1);
    backLayer = new MarkLayer(MarkLayer::Back, owner, this);
    frontLayer = new MarkLayer(MarkLayer::Front, owner, this);
    trimInMark->hide();
    trimOutMark->hide();
    // These three share the list with the other marks for layout, selection and deletion, so code
    // that empties the list by kind has to leave them in. Standing first, they also win in
    // firstSelectedMark().
    marks << playhead << trimInMark << trimOutMark;
    zoom.setXScale(1.0);
    zoom.setYScale(1.0);
    zoom.setZScale(1.0);
    interactionTimer.setSingleShot(true);
}

// Called from the slider's destructor body, so the slider is still a working graphics item while
// its marks are deleted.
TimelineSlider::TimelineSliderPrivate::~TimelineSliderPrivate()
{
    interactionTimer.stop();
    qDeleteAll(marks);
    marks.clear();
}

// Only the scene's first view counts for size and zoom. The result is null until the slider is in
// a scene that has a view, so callers must test it.
QGraphicsView* TimelineSlider::TimelineSliderPrivate::view() const
{
    QGraphicsScene* scene = owner->scene();
    if (!scene || scene->views().isEmpty())
        return nullptr;
    return scene->views().first();
}

double TimelineSlider::TimelineSliderPrivate::trackFrames() const
{
    // Without a valid period a track of 2000 frames stands in, so there is something to scale and
    // draw. inclusiveFrames() gives 0 then, which makes mousePressEvent() turn clicks away.
    return period.isValid() ? double(period.frameCount()) : 2000.0;
}

int TimelineSlider::TimelineSliderPrivate::inclusiveFrames() const
{
    return period.isValid() ? period.frameCountInclusive() : 0;
}

int TimelineSlider::TimelineSliderPrivate::frameOf(const Media::Timecode& timecode) const
{
    // -1 is the frame of a mark that isn't placed, so a null time, or a period without a start,
    // takes the mark off the track.
    if (timecode.isNull() || period.start().isNull())
        return -1;
    return int(Media::TimecodePeriod::framesBetween(period.start(), timecode));
}

Media::Timecode TimelineSlider::TimelineSliderPrivate::timecodeAt(int frame) const
{
    if (period.start().isNull())
        return Media::Timecode();
    // A frame out of range is only logged; the time returned then lies outside the period. With
    // 100 inclusive frames, 0 to 99 are in the period, and 100, one past the last, still passes
    // without a warning.
    if (frame < 0 || frame > period.frameCountInclusive())
        qCWarning(lcTimeline) << "TimelineSlider: invalid timeline frame" << frame;
    return period.start().addFrames(frame);
}

double TimelineSlider::TimelineSliderPrivate::sceneX(double frame) const
{
    // Goes through the layout scale, the zoom and the item's position together, so the result is
    // right only for the state at the moment of the call.
    return owner->mapToScene(QPointF(frame, 0)).x();
}

double TimelineSlider::TimelineSliderPrivate::frameAt(double x) const
{
    // The inverse of sceneX(). eventFilter() keeps the scene rectangle at the view's size, so
    // frameAt(0) is read as the frame at the view's left edge and frameAt(width) as the one at its
    // right.
    return owner->mapFromScene(QPointF(x, 0)).x();
}

// Rounds down to the current tick grid by clearing what is finer than the step: with a second step
// of 10, 01:02:37:14 becomes 01:02:30:00. With no step set the time comes back as it was.
Media::Timecode TimelineSlider::TimelineSliderPrivate::roundToStep(const Media::Timecode& t) const
{
    if (t.isNull())
        return t;
    if (frameStep > 0)
        return Media::Timecode(t.hours(), t.minutes(), t.seconds(), t.frames() - t.frames() % frameStep, t.frameRate());
    if (secondStep > 0)
        return Media::Timecode(t.hours(), t.minutes(), t.seconds() - t.seconds() % secondStep, 0, t.frameRate());
    if (minuteStep > 0)
        return Media::Timecode(t.hours(), t.minutes() - t.minutes() % minuteStep, 0, 0, t.frameRate());
    return t;
}

int TimelineSlider::TimelineSliderPrivate::snap(int frame, const Mark* mark) const
{
    if (frameStep == 0 && secondStep == 0 && minuteStep == 0)
        return frame;
    Media::Timecode t = roundToStep(timecodeAt(frame));
    // An out point names the last frame inside the range, so it snaps to the frame before the
    // tick. At 25 fps and a step of one second, 00:00:10:13 rounds to 00:00:10:00 and ends as
    // 00:00:09:24.
    if (mark == trimOutMark && (secondStep > 0 || minuteStep > 0))
        t = t.subtractFrames(1);
    if (period.contains(t))
        return frameOf(t);
    // Rounding down can leave the period when its start is off the grid: with a start at
    // 10:00:00:12, frame 3 rounds to 10:00:00:00, which is before the start, and gives 0.
    return t < period.start() ? 0 : inclusiveFrames();
}

void TimelineSlider::TimelineSliderPrivate::layout(const QSizeF& size)
{
    // Must come before trackHeight, the transform and margin change: boundingRect() is made from
    // them, and the scene needs the old rectangle to keep its index and repaints right.
    owner->prepareGeometryChange();
    backLayer->refreshGeometry();
    frontLayer->refreshGeometry();
    const double width = size.width();
    trackHeight = int(size.height()) - qRound(owner->y());
    handleHeight = qMax(9, qMax(trimInImage.height(), trimOutImage.height()));
    handleWidth = qMax(9, qMax(trimInImage.width(), trimOutImage.width()));
    baseline = 27;
    // A period of no frames still gets a finite scale.
    const double frames = qMax(1.0, trackFrames());
    // Leaves one handle's width free at both ends, so the handles at the first and last frame fit
    // in the view at zoom 1. A width of 1020 with handles of 10 and 500 frames gives 2 pixels a
    // frame, with frame 0 at x 10 and frame 500 at x 1010.
    owner->setTransform(QTransform((width - 2.0 * handleWidth) / frames, 0, 0, 1, handleWidth, 0));
    // The handle's width in frames. It depends on the transform just set and so has to follow it;
    // boundingRect() and the labels use it.
    margin = owner->mapFromScene(QRectF(0, 0, handleWidth, 1)).boundingRect().width();

    // At most one step ends up above zero: the finest unit whose ticks stay at least four pixels
    // apart. At 0.1 pixels a frame and 25 fps a second is 2.5 pixels wide, so secondStep becomes
    // 2. If a minute is narrower than a pixel all three stay 0, paint() draws no ticks and snap()
    // changes nothing.
    frameStep = secondStep = minuteStep = 0;
    const double across = frameAt(width) - frameAt(0);
    const double perFrame = across > 0 ? width / across : 0.0;
    if (perFrame >= 1.0) {
        frameStep = perFrame >= 5.0 ? 1 : perFrame >= 2.0 ? 2 : 5;
    } else {
        const double perSecond = perFrame * period.start().frameRate().roundedFps();
        if (perSecond >= 0.25) {
            secondStep = perSecond >= 5.0 ? 1
                : perSecond >= 2.0        ? 2
                : perSecond >= 1.0        ? 5
                : perSecond >= 0.5        ? 10
                                          : 20;
        } else {
            const double perMinute = perSecond * 60.0;
            if (perMinute >= 1.0)
                minuteStep = perMinute >= 5.0 ? 1 : perMinute >= 2.0 ? 2 : 5;
        }
    }
    startLabel->setPos(-margin, -4);
    endLabel->setPos(trackFrames() + margin, -4);
    // Mark sizes in pixels follow the frame width.
    for (Mark* mark : qAsConst(marks))
        mark->refreshGeometry();
    owner->update();
}

void TimelineSlider::TimelineSliderPrivate::layoutWithView()
{
    if (QGraphicsView* v = view())
        layout(v->size());
}

double TimelineSlider::TimelineSliderPrivate::limitedZoom(double requested) const
{
    const double current = zoom.xScale();
    const double frameWidth = sceneX(1) - sceneX(0);
    // frameWidth / current is a frame's width at zoom 1, and no zoom may make a frame wider than
    // 20 pixels. With 2 pixels at zoom 1, a request for 16 comes back as 10.
    if (frameWidth > 0 && current > 0 && frameWidth / current * requested > 20.0)
        requested = current * 20.0 / frameWidth;
    // Written as a negated test so that NaN lands here too, as comparisons with NaN are false.
    // NaN, or an infinity the cap couldn't reduce, keeps the current zoom. A short clip whose
    // frames are wider than 20 pixels at zoom 1 was capped below 1 and goes back to 1.
    if (!(requested >= 1.0) || !std::isfinite(requested))
        requested = std::isfinite(requested) ? 1.0 : qMax(1.0, current);
    return requested;
}

void TimelineSlider::TimelineSliderPrivate::setScrollRange(double first, double last)
{
    if (scrollBar)
        scrollBar->setVisibleRange(first, last);
}

void TimelineSlider::TimelineSliderPrivate::updateScrollRangeFromView()
{
    QGraphicsView* v = view();
    if (!v)
        return;
    const double first = frameAt(0);
    const double last = qMin(frameAt(v->width()), double(inclusiveFrames()) + 1);
    // A view that begins at or left of frame 0 is reported as -1, not as the fraction of a margin;
    // setZoom() does the same.
    setScrollRange(first > 0 ? first : -1, last);
}

void TimelineSlider::TimelineSliderPrivate::placeScrollBar(const QSizeF& size)
{
    if (!scrollBar)
        return;
    const double frames = qMax<double>(1.0, double(period.isValid() ? period.frameCount() : 0));
    // The scroll bar's x unit is the frame as well, but its scale ignores zoom and handle margins:
    // the full period spans the view's width. At least one frame is assumed, so the division holds
    // without a period.
    scrollBar->setTransform(QTransform::fromScale(size.width() / frames, 1));
    scrollBar->setPos(0, size.height() - 5);
}

namespace {

// Tints a handle image once for each colour and state and reuses it, since marks may ask for their
// pixmap on each repaint.
QPixmap cachedTint(QHash<uint, QPixmap>& cache, const QColor& colour, bool selected, const QPixmap& base,
                   const QPixmap& blackBase)
{
    const uint key = colour.rgb() * (selected ? 2u : 1u);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found.value();
    // An invalid colour has the same rgb() as black, and both take the image meant for black
    // untinted, so it doesn't matter which of the two filled the cache.
    const bool tint = colour.isValid() && colour != QColor(Qt::black);
    const QPixmap image = tint ? tintPixmap(base, colour, 1.0) : blackBase;
    cache.insert(key, image);
    return image;
}

} // namespace

QPixmap TimelineSlider::TimelineSliderPrivate::markerPixmap(const QColor& colour, bool selected)
{
    return cachedTint(markerCache, colour, selected, selected ? selectedMarkerImage : markerImage,
                      selected ? selectedBlackMarkerImage : blackMarkerImage);
}

QPixmap TimelineSlider::TimelineSliderPrivate::inHandlePixmap(const QColor& colour, bool selected)
{
    // The in and out handles have no special black or selected image, so one pixmap serves for
    // both bases.
    return cachedTint(inHandleCache, colour, selected, logInImage, logInImage);
}

QPixmap TimelineSlider::TimelineSliderPrivate::outHandlePixmap(const QColor& colour, bool selected)
{
    return cachedTint(outHandleCache, colour, selected, logOutImage, logOutImage);
}

Mark* TimelineSlider::TimelineSliderPrivate::markById(int id, int kind) const
{
    // The id alone isn't enough: a marker and a sequence entry may carry the same number, and the
    // id is matched within one kind.
    for (Mark* mark : marks) {
        if (mark->kind() == kind && mark->id() == id)
            return mark;
    }
    return nullptr;
}

Mark* TimelineSlider::TimelineSliderPrivate::firstSelectedMark() const
{
    for (Mark* mark : marks) {
        if (mark->isSelected())
            return mark;
    }
    return nullptr;
}

void TimelineSlider::TimelineSliderPrivate::deleteMark(Mark* mark)
{
    // A mark taken away under the pointer gets no release.
    if (mark->scene() && mark->scene()->mouseGrabberItem() == mark)
        setInteracting(false);
    // Off the list before it is deleted, so a loop over marks can't meet a dead pointer. Callers
    // that delete while they iterate must therefore walk a copy of the list.
    marks.removeAll(mark);
    // setCurrentTimecode() reads the pending mark's id later and would otherwise use a deleted
    // mark.
    if (pendingMark == mark)
        pendingMark = nullptr;
    interactionTimer.disconnect(mark);
    delete mark;
}

void TimelineSlider::TimelineSliderPrivate::moveMarkBy(Mark* mark, int frames)
{
    const int newX = mark->frame() + frames;
    // The lock holds back marks and trims but not the playhead, so a locked timeline can still be
    // stepped through.
    if (newX == mark->frame() || (locked && mark != playhead))
        return;
    switch (mark->kind()) {
    case Mark::Marker:
        mark->setFrame(newX);
        // Keeps the out point after the in point. A marker from 10 to 12 moved by 12 gets in 22
        // and out 23; the new out is sent at once.
        if (mark->end() >= 0 && newX >= mark->end()) {
            mark->setEnd(newX + 1);
            emit owner->outChanged(timecodeAt(newX + 1), mark->id());
        }
        // The new in point isn't sent yet: inChanged follows from setCurrentTimecode() when the
        // player's time arrives. This must be set before currentChanged below, because a directly
        // connected player may answer within that call.
        pendingMark = mark;
        break;
    case Mark::TrimIn:
        mark->setFrame(newX);
        trimInTime = timecodeAt(newX);
        emit owner->trimInChanged(trimInTime);
        break;
    case Mark::TrimOut:
        mark->setFrame(newX);
        trimOutTime = timecodeAt(newX);
        emit owner->trimOutChanged(trimOutTime);
        break;
    // The playhead isn't moved here; only the wanted time is sent, and setCurrentTimecode() moves
    // it when the time comes back.
    case Mark::Playhead:
        break;
    default:
        return;
    }
    emit owner->currentChanged(timecodeAt(newX));
    owner->update();
}

// The mark already stands at its new place; this tells the listeners. Trims and a marker's out
// point are sent at once, while a marker's in point waits as in moveMarkBy(). For an end drag the
// current time is the out point, so the picture follows the edge being dragged.
void TimelineSlider::TimelineSliderPrivate::reportDrag(Mark* mark, bool endDrag)
{
    int frame = mark->frame();
    switch (mark->kind()) {
    case Mark::TrimIn:
        trimInTime = timecodeAt(frame);
        emit owner->trimInChanged(trimInTime);
        break;
    case Mark::TrimOut:
        trimOutTime = timecodeAt(frame);
        emit owner->trimOutChanged(trimOutTime);
        break;
    case Mark::Marker:
        if (endDrag) {
            emit owner->outChanged(timecodeAt(mark->end()), mark->id());
            frame = mark->end();
        } else {
            pendingMark = mark;
        }
        break;
    default:
        break;
    }
    emit owner->currentChanged(timecodeAt(frame));
}

void TimelineSlider::TimelineSliderPrivate::updateProximity(int frame)
{
    // Only markers and log entries are reported: the hub's listeners take the id as a marker's.
    const double fps = period.start().frameRate().toDouble();
    const int half = int(fps * 0.5);
    Mark* ahead = nullptr;
    Mark* nearest = nullptr;
    for (Mark* mark : marks) {
        if (mark->kind() != Mark::Marker || mark->x() < 0)
            continue;
        const int distance = mark->frame() - frame;
        // The nearest marker at or after the playhead is preferred; the nearest one behind counts
        // only when there is none ahead.
        if (distance >= 0 && (!ahead || distance < ahead->frame() - frame))
            ahead = mark;
        if (!nearest || qAbs(distance) < qAbs(nearest->frame() - frame))
            nearest = mark;
    }
    Mark* candidate = ahead ? ahead : nearest;
    int id = -1;
    // Coming near takes less than half a second, leaving takes more than a whole one, so the id
    // doesn't flicker at the border. At 25 fps, with a single marker at frame 100, it is reported
    // from frame 89 (11 < 12), kept at 120 (20 <= 25) and dropped at 126.
    if (candidate && qAbs(candidate->frame() - frame) < half) {
        id = candidate->id();
    } else if (proximityMarkId != -1) {
        Mark* current = markById(proximityMarkId, Mark::Marker);
        if (current && qAbs(current->frame() - frame) <= int(fps))
            id = proximityMarkId;
    }
    if (id != proximityMarkId) {
        proximityMarkId = id;
        qCDebug(lcTimeline) << "TimelineSlider::setCurrentTimecode: CHANGED" << id;
        emit QuarnSignals::instance()->signalMarkerInProximity(id);
    }
}

void TimelineSlider::TimelineSliderPrivate::setInteracting(bool busy)
{
    // Press, release, a lost grab and deleteMark() may each call this; the signal goes out only
    // when the state really changes.
    if (interacting == busy)
        return;
    interacting = busy;
    emit owner->userInteractionInProgress(busy);
}

void TimelineSlider::TimelineSliderPrivate::openMarkerEditor()
{
    Mark* mark = firstSelectedMark();
    // keyPressEvent() queues this call, so the selection or the lock may have changed since the
    // key was pressed and both are tested again.
    if (!mark || mark->kind() != Mark::Marker || locked)
        return;
    auto* popup = new MarkerPopup(nullptr, owner, mark->id(), mark->colour(), mark->comment());
    connect(popup, &QObject::destroyed, this, &TimelineSliderPrivate::onMarkerEditorClosed);
    if (QGraphicsView* v = view()) {
        // Puts the popup just above the view, with its left edge at the mark; both points have to
        // pass through view coordinates to become global.
        const QPoint left = v->mapToGlobal(v->mapFromScene(mark->mapToScene(QPointF(0, 0))));
        const QPoint top = v->mapToGlobal(QPoint(0, 0));
        popup->move(left.x(), top.y() - popup->height());
    }
    popup->show();
}

void TimelineSlider::TimelineSliderPrivate::onMarkerEditorClosed()
{}

void TimelineSlider::TimelineSliderPrivate::cycleMarkerColour(Mark* mark)
{
    if (!mark || mark->kind() != Mark::Marker)
        return;
    const QList<QColor> palette = nleLabelColours();
    const int index = palette.indexOf(mark->colour());
    // A colour that isn't in the palette stays as it is. An empty palette ends here too, so the
    // remainder below doesn't divide by zero.
    if (index < 0)
        return;
    const QColor next = palette.at((index + 1) % palette.size());
    mark->setColour(next);
    emit owner->markerColorChanged(next, mark->id());
}

void TimelineSlider::TimelineSliderPrivate::onResizeAnimValueChanged(const QVariant& scale)
{
    // Must be reached by the animation's signal: the anchors come from sender(), which is null in
    // a direct call.
    auto* animation = qobject_cast<TimelineResizeAnimation*>(sender());
    QGraphicsView* v = view();
    if (!animation || !v)
        return;
    const double a = frameAt(v->width());
    const double b = frameAt(0);
    const double c = animation->anchorStart();
    const double dd = animation->anchorEnd();
    // Finds the frame that has the same relative place in the view as in the anchor range, so
    // zooming about it makes that range fill the view. For a view of 0 to 99 and anchors 20 to 40
    // this is 20 * 100 / 80 = 25, a quarter of the way into both. It is worked out anew on each
    // tick from what is visible then.
    const double denominator = (c - b) + (a - b + 1) - (dd - b);
    // Anchors as wide as the visible range have no fixed point: the range only moves, so the zoom
    // turns about the anchors' start.
    const double anchor = qFuzzyIsNull(denominator) ? c : std::trunc((c - b) * (a - b + 1) / denominator + b);
    owner->zoomAround(anchor, scale.toDouble());
}

// ---- slider ----

TimelineSlider::TimelineSlider(QGraphicsScene* scene, QGraphicsItem* parent)
    : AbstractTimelineInterface(parent)
    , d(new TimelineSliderPrivate(this))
{
    if (!scene)
        return;
    // The filter brings in the view's resizes, which drive layout. It is installed in this
    // constructor alone, so the scene needs its view beforehand.
    if (!scene->views().isEmpty())
        scene->views().first()->installEventFilter(this);
    setAcceptHoverEvents(false);
    setFlag(ItemIsFocusable);
    // The zoom is kept apart from the transform that layout() sets, so layout() can replace its
    // scale without losing the zoom.
    setTransformations({&d->zoom});
    scene->addItem(d->scrollBar);
    d->scrollBar->hide();
}

TimelineSlider::~TimelineSlider()
{
    if (QGraphicsView* v = d->view())
        v->removeEventFilter(this);
    // The scroll bar is a top-level item of the scene: it goes with the slider, unless the scene
    // deleted it first.
    delete d->scrollBar;
    // Deleted by hand, before the QObject base would delete it as a child, because its destructor
    // still works on the slider's marks.
    delete d;
    d = nullptr;
}

QPixmap TimelineSlider::inHandle() const
{
    return d->trimInImage;
}

void TimelineSlider::setInHandle(const QPixmap& pixmap)
{
    // A null pixmap keeps the handle there is. A new one needs a layout, since the handles' size
    // decides the free space at both ends of the track.
    if (pixmap.isNull())
        return;
    d->trimInImage = pixmap;
    d->layoutWithView();
}

QPixmap TimelineSlider::outHandle() const
{
    return d->trimOutImage;
}

void TimelineSlider::setOutHandle(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return;
    d->trimOutImage = pixmap;
    d->layoutWithView();
}

QPixmap TimelineSlider::markerHandle() const
{
    return d->markerImage;
}

void TimelineSlider::setMarkerHandle(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return;
    d->markerImage = pixmap;
    // The cached pixmaps were tinted from the former image. The selected and black images aren't
    // replaced by this setter.
    d->markerCache.clear();
}

double TimelineSlider::zoom() const
{
    return d->zoom.xScale();
}

void TimelineSlider::setZoom(double zoom)
{
    const double limited = d->limitedZoom(zoom);
    d->zoom.setXScale(limited);
    // Goes back to the start of the timeline; zoomAround() is the one that keeps a chosen frame in
    // place.
    setPos(0, y());
    QGraphicsView* v = d->view();
    if (!v)
        return;
    const double first = d->frameAt(0);
    const double last = qMin(d->frameAt(v->width()), double(d->inclusiveFrames()) + 1);
    d->layoutWithView();
    d->setScrollRange(first > 0 ? first : -1, last);
}

void TimelineSlider::zoomAround(double anchorFrame, double zoom)
{
    const double limited = d->limitedZoom(zoom);
    const double anchor = qBound(0.0, anchorFrame, double(d->inclusiveFrames()));
    // Measures where the anchor lies before and after the zoom and shifts the item by the
    // difference. If doubling the zoom takes it from x 300 to 600, the item moves 300 to the left
    // and the anchor stays where it was.
    const double before = d->sceneX(anchor);
    d->zoom.setXScale(limited);
    const double after = d->sceneX(anchor);
    double newX = x() + (before - after);
    // A positive position would open a gap on the left, and at zoom 1 the whole track fits, so
    // both cases go back to 0.
    if (!(newX <= 0 && limited > 1.0))
        newX = 0;
    setPos(newX, y());
    d->layoutWithView();
    d->updateScrollRangeFromView();
}

void TimelineSlider::animateZoom(double zoom, int firstFrame, int lastFrame)
{
    // An unbounded target (a rubber band of no width) is capped before it is interpolated.
    const double target = d->limitedZoom(zoom);
    auto* animation = new TimelineResizeAnimation(this, firstFrame, lastFrame);
    animation->setStartValue(d->zoom.xScale());
    animation->setEndValue(target);
    animation->setDuration(250);
    connect(animation, &QVariantAnimation::valueChanged, d, &TimelineSliderPrivate::onResizeAnimValueChanged);
    // The animation deletes itself when it stops, so no pointer to it may be kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TimelineSlider::autoExtend() const
{
    return d->autoExtend;
}

void TimelineSlider::setAutoExtend(bool on)
{
    d->autoExtend = on;
}

void TimelineSlider::setPeriod(const Media::TimecodePeriod& given)
{
    Media::TimecodePeriod period = given;
    // A period with a start but no end is shown as 30 seconds long.
    if (!period.start().isNull() && period.end().isNull()) {
        Media::Timecode end = period.start();
        end += Media::Timecode(0, 0, 30, 0, period.start().frameRate());
        period = Media::TimecodePeriod(period.start(), end);
    }
    // Read before the period changes, because the playhead keeps its frame number, not its
    // timecode: at frame 40 of the old item it goes to frame 40 of the new one.
    const int playheadX = d->playhead->frame();
    d->period = period;
    d->startLabel->setTimecode(period.start());
    d->endLabel->setTimecode(period.end());
    // Without a period (the timeline shows nothing) there is nowhere to place the playhead: it goes,
    // without the warning a misplaced current time earns.
    if (period.isNull())
        d->playhead->setFrame(-1);
    else
        // A shorter clip after a longer one: the playhead stays within it, at its last frame at the most.
        setCurrentTimecode(playheadX >= 0 ? d->timecodeAt(std::min(playheadX, period.frameCountInclusive() - 1))
                                          : Media::Timecode());
    // Comes after the period is stored, as scale, scroll bar and visible range are derived from
    // its length.
    if (QGraphicsView* v = d->view()) {
        d->layout(v->size());
        d->placeScrollBar(v->size());
        d->updateScrollRangeFromView();
    }
    update();
}

void TimelineSlider::setCurrentTimecode(const Media::Timecode& t)
{
    // The player's time of an item opened again can come before the item's period: an ordinary order.
    if (d->period.isNull())
        qCDebug(lcTimeline) << "TimelineSlider: setCurrentTimecode - no period set up";
    if (!t.isNull() && !d->period.isNull() && t.frameRate() != d->period.start().frameRate()) {
        qCWarning(lcTimeline) << "TimelineSlider: setCurrentTimecode - timecode doesn't match period framerate";
        return;
    }
    // Gets here with differing rates only while there is no period, since a mismatch with a real
    // one has returned above. A period of 1 minute 10 seconds from zero, in the rate of the time
    // given, makes the playhead's frame computable.
    if (!t.isNull() && t.frameRate() != d->period.start().frameRate())
        d->period = Media::TimecodePeriod(Media::Timecode(0, 0, 0, 0, t.frameRate()),
                                          Media::Timecode(0, 1, 10, 0, t.frameRate()));
    // With autoExtend a time past the end makes the period grow to 30 seconds beyond that time, so
    // it isn't extended again on each following frame.
    if (!t.isNull() && d->autoExtend && t > d->period.end()) {
        Media::Timecode end = t;
        end += Media::Timecode(0, 0, 30, 0, t.frameRate());
        setPeriod(Media::TimecodePeriod(d->period.start(), end));
        return;
    }

    const int x = d->playhead->frame();
    const int frame = d->frameOf(t);
    if (t.isNull()) {
        if (x == -1)
            return;
        d->playhead->setFrame(-1);
        update();
        return;
    }
    // A repeated time ends here, so a waiting marker, the entry selection and the proximity are
    // handled only when the playhead changes its frame.
    if (x == frame && x != -1)
        return;
    d->playhead->setFrame(frame);

    if (d->pendingMark) {
        Mark* pending = d->pendingMark;
        // Cleared before the signal, so a slot that sets the time again doesn't send the in point
        // twice.
        d->pendingMark = nullptr;
        emit inChanged(t, pending->id());
    }

    if (!d->entryDrag) {
        bool anyEntry = false;
        Mark* under = nullptr;
        for (Mark* mark : d->marks) {
            if (mark->kind() != Mark::Entry)
                continue;
            anyEntry = true;
            // Both ends belong to the entry, and setEntries() starts the next one a frame after
            // the end, so neighbours don't both match.
            if (mark->x() <= frame && mark->end() >= frame) {
                under = mark;
                break;
            }
        }
        if (anyEntry) {
            // While the playhead runs on inside the one selected entry, this keeps the selection
            // signal from being sent on each frame.
            const bool alreadyOnly = under && d->selectedEntries == QList<int>{under->id()};
            if (under) {
                // A Ctrl click set this flag in mousePressEvent(). With {4} selected, a click on
                // entry 7 gives {4, 7} and another one there gives {4} again. The flag is used up
                // once, so playback afterwards selects normally.
                if (!d->toggleSelection) {
                    if (!alreadyOnly)
                        d->selectedEntries = {under->id()};
                } else if (d->selectedEntries.contains(under->id())) {
                    d->selectedEntries.removeAll(under->id());
                } else {
                    d->selectedEntries << under->id();
                }
            }
            const bool toggled = d->toggleSelection;
            d->toggleSelection = false;
            if (!alreadyOnly || toggled)
                emit QuarnSignals::instance()->signalSequenceSelectionChanged(d->selectedEntries);
        }
    }

    d->updateProximity(frame);
    update();
}

void TimelineSlider::addMark(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail,
                             const QString& comment, const QColor& colour)
{
    // A null out time gives the end -1, which marks a single point. Frames are counted from the
    // current period, which must be set by now.
    auto* mark = new Mark(this, d, Mark::Marker, d->frameOf(in), out.isNull() ? -1 : d->frameOf(out));
    mark->setId(id);
    mark->setColour(colour);
    mark->setComment(comment);
    mark->setThumbnail(thumbnail);
    mark->setVisible(d->marksVisible && d->marksEnabled);
    d->marks << mark;
    update();
    // Adding a mark drops the scene's whole selection, the playhead's included.
    if (scene())
        scene()->clearSelection();
}

void TimelineSlider::removeMark(int id)
{
    Mark* mark = d->markById(id, Mark::Marker);
    if (!mark)
        return;
    mark->setSelected(false);
    d->deleteMark(mark);
    update();
}

void TimelineSlider::setMarkComment(int id, const QString& comment, const QColor& colour)
{
    Mark* mark = d->markById(id, Mark::Marker);
    if (!mark)
        return;
    // An invalid colour leaves the mark's colour alone; updateMark() by contrast takes the colour
    // as given.
    if (colour.isValid())
        mark->setColour(colour);
    mark->setComment(comment);
    mark->changed();
}

void TimelineSlider::updateMark(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail,
                                const QString& comment, const QColor& colour)
{
    Mark* mark = d->markById(id, Mark::Marker);
    if (!mark)
        return;
    const int frame = d->frameOf(in);
    if (frame != mark->frame())
        mark->setFrame(frame);
    mark->setEnd(out.isNull() ? -1 : d->frameOf(out));
    mark->setColour(colour);
    mark->setComment(comment);
    mark->setThumbnail(thumbnail);
    // An updated mark also becomes selected, without clearing what was selected before.
    mark->setSelected(true);
}

void TimelineSlider::setMarksVisible(bool visible)
{
    // Remembered even while marks are disabled: they show only with both switches on, and
    // setMarksEnabled() applies this value again.
    d->marksVisible = visible;
    for (Mark* mark : qAsConst(d->marks)) {
        if (mark->kind() == Mark::Marker)
            mark->setVisible(d->marksVisible && d->marksEnabled);
    }
}

bool TimelineSlider::marksEnabled() const
{
    return d->marksEnabled;
}

void TimelineSlider::setMarksEnabled(bool enabled)
{
    d->marksEnabled = enabled;
    setMarksVisible(d->marksVisible);
}

void TimelineSlider::clearMarks()
{
    // A copy, because deleteMark() takes marks out of d->marks during the loop. The kind test
    // spares the playhead, trims, entries and ranges.
    const QList<Mark*> marks = d->marks;
    for (Mark* mark : marks) {
        if (mark->kind() == Mark::Marker)
            d->deleteMark(mark);
    }
    update();
}

void TimelineSlider::selectMark(int id)
{
    // Comes before the lookup, so an unknown id such as -1 simply clears the selection.
    if (scene())
        scene()->clearSelection();
    Mark* mark = d->markById(id, Mark::Marker);
    if (!mark) {
        update();
        return;
    }
    Mark* top = nullptr;
    for (Mark* other : qAsConst(d->marks)) {
        // With equal heights >= picks the last in the list, which is taken as the top one.
        if (other->kind() == mark->kind() && (!top || other->zValue() >= top->zValue()))
            top = other;
    }
    if (top && top != mark) {
        const double topZ = top->zValue();
        const double ownZ = mark->zValue();
        top->setZValue(ownZ);
        // Brings the mark to the front by swapping heights with the top one of its kind: 3 and 5
        // become 5 and 3. If both are equal a swap would change nothing, so the mark goes one
        // higher.
        mark->setZValue(qAbs(topZ - ownZ) < 0.0001 ? topZ + 1 : topZ);
    }
    mark->setSelected(true);
}

int TimelineSlider::selectedMarkId() const
{
    Mark* mark = d->firstSelectedMark();
    // Gives -1 when the playhead or a trim is selected too, as they come first in the list.
    return mark && mark->kind() == Mark::Marker ? mark->id() : -1;
}

void TimelineSlider::setTrimIn(const Media::Timecode& timecode)
{
    // The lock stops this setter and setTrimOut(), while setTrimInOut() ignores it, so an item's
    // own trims can be shown on a locked timeline.
    if (!d->locked)
        setTrimInOut(timecode, d->trimOutTime);
}

Media::Timecode TimelineSlider::trimIn() const
{
    // Read from the mark's position, not from trimInTime; an unplaced mark gives a null time.
    return d->trimInMark->x() < 0 ? Media::Timecode() : d->timecodeAt(d->trimInMark->frame());
}

void TimelineSlider::setTrimOut(const Media::Timecode& timecode)
{
    if (!d->locked)
        setTrimInOut(d->trimInTime, timecode);
}

Media::Timecode TimelineSlider::trimOut() const
{
    return d->trimOutMark->x() < 0 ? Media::Timecode() : d->timecodeAt(d->trimOutMark->frame());
}

void TimelineSlider::setTrimInOut(const Media::Timecode& in, const Media::Timecode& out)
{
    d->trimInTime = in;
    d->trimOutTime = out;
    d->trimInMark->setFrame(in.isNull() ? -1 : d->frameOf(in));
    d->trimOutMark->setFrame(out.isNull() ? -1 : d->frameOf(out));
    update();
}

void TimelineSlider::setTrimMarksVisible(bool visible)
{
    d->trimInMark->setVisible(visible);
    d->trimOutMark->setVisible(visible);
    d->trimMarksVisible = visible;
}

void TimelineSlider::setRangesVisible(bool visible)
{
    d->rangesVisible = visible;
    for (Mark* mark : qAsConst(d->marks)) {
        if (mark->kind() == Mark::OnlineRange || mark->kind() == Mark::ArchivedRange) {
            mark->refreshGeometry();
        }
    }
    update();
}

void TimelineSlider::setEntries(const QList<TimelineEntry>& entries, const QList<QImage>& thumbnails, bool updateOnly)
{
    // A full rebuild removes the log and marker marks as well, so they have to be added again
    // after this call. An update keeps the marks and changes the entries found by id.
    if (!updateOnly) {
        const QList<Mark*> marks = d->marks;
        for (Mark* mark : marks) {
            if (mark->kind() == Mark::Marker || mark->kind() == Mark::Entry)
                d->deleteMark(mark);
        }
        d->proximityMarkId = -1;
    }
    qint64 start = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const TimelineEntry& entry = entries.at(i);
        // Entries are laid end to end from frame 0, whatever their own timecodes. A frameCount()
        // of 24 makes the first run from 0 to 24 and the next begin at 25.
        const qint64 end = start + entry.entryPeriod.frameCount();
        Mark* mark = nullptr;
        if (updateOnly) {
            // An entry without a mark gets none in an update, but its length still counts for the
            // place of those after it.
            mark = d->markById(entry.id, Mark::Entry);
            if (mark) {
                mark->setEnd(int(end));
                mark->setFrame(double(start));
            }
        } else {
            mark = new Mark(this, d, Mark::Entry, int(start), int(end));
            d->marks << mark;
        }
        if (mark) {
            mark->setId(entry.id);
            // The clip's material left out before and after the entry. For a clip from 0 to 99 and
            // an entry from 10 to 79 the head is 10 and the tail 20.
            const int head
                = int(Media::TimecodePeriod::framesBetween(entry.clipPeriod.start(), entry.entryPeriod.start()));
            const int tail = int(Media::TimecodePeriod::framesBetween(entry.entryPeriod.end(), entry.clipPeriod.end()));
            mark->setTrims(head, tail);
            // Thumbnails are matched by position in the list; a missing or null one leaves the
            // mark's picture as it is.
            if (i < thumbnails.size() && !thumbnails.at(i).isNull())
                mark->setThumbnail(thumbnails.at(i));
        }
        start = end + 1;
    }
    update();
}

void TimelineSlider::selectEntries(const QList<int>& ids)
{
    for (Mark* mark : qAsConst(d->marks)) {
        if (mark->kind() != Mark::Entry)
            continue;
        mark->setSelected(ids.contains(mark->id()));
        mark->changed();
    }
}

QList<int> TimelineSlider::selectedEntryIds() const
{
    QList<int> ids;
    for (Mark* mark : qAsConst(d->marks)) {
        // Reads the marks' own selection, not the selectedEntries list that setCurrentTimecode()
        // keeps.
        if (mark->kind() == Mark::Entry && mark->isSelected())
            ids << mark->id();
    }
    return ids;
}

void TimelineSlider::setRanges(const QList<Media::TimecodePeriod>& online, const QList<Media::TimecodePeriod>& archived)
{
    // Both kinds are replaced as a whole, so an empty list removes its ranges. The loop walks a
    // copy because deleteMark() alters d->marks.
    const QList<Mark*> marks = d->marks;
    for (Mark* mark : marks) {
        if (mark->kind() == Mark::OnlineRange || mark->kind() == Mark::ArchivedRange)
            d->deleteMark(mark);
    }
    d->proximityMarkId = -1;
    auto addRanges = [this](const QList<Media::TimecodePeriod>& periods, int kind) {
        for (const Media::TimecodePeriod& period : periods) {
            const int start = d->frameOf(period.start());
            auto* mark = new Mark(this, d, kind, start, d->frameOf(period.end()));
            d->marks << mark;
        }
    };
    addRanges(online, Mark::OnlineRange);
    addRanges(archived, Mark::ArchivedRange);
    update();
}

void TimelineSlider::setLocked(bool locked)
{
    // Stores the flag alone; moveMarkBy(), setTrimIn(), setTrimOut() and openMarkerEditor() test
    // it when they run.
    d->locked = locked;
}

Media::TimecodePeriod TimelineSlider::period() const
{
    return d->period;
}

bool TimelineSlider::isLocked() const
{
    return d->locked;
}

int TimelineSlider::playheadFrame() const
{
    return d->playhead->frame();
}

int TimelineSlider::frameStep() const
{
    return d->frameStep;
}

int TimelineSlider::secondStep() const
{
    return d->secondStep;
}

int TimelineSlider::minuteStep() const
{
    return d->minuteStep;
}

int TimelineSlider::proximityMarkId() const
{
    return d->proximityMarkId;
}

double TimelineSlider::sceneXOfFrame(double frame) const
{
    return d->sceneX(frame);
}

double TimelineSlider::frameAtSceneX(double x) const
{
    return d->frameAt(x);
}

double TimelineSlider::visibleStart() const
{
    return d->scrollBar ? d->scrollBar->visibleStart() : 0.0;
}

double TimelineSlider::visibleEnd() const
{
    return d->scrollBar ? d->scrollBar->visibleEnd() : 0.0;
}

bool TimelineSlider::isScrollBarVisible() const
{
    return d->scrollBar && d->scrollBar->isVisible();
}

QRectF TimelineSlider::boundingRect() const
{
    // The width is in frames and the height in pixels. The margin on both sides makes room for the
    // handles, so a change to these values needs prepareGeometryChange() first, as in layout().
    return QRectF(-d->margin, 0, d->trackFrames() + 2 * d->margin, d->trackHeight);
}

void TimelineSlider::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double frames = d->trackFrames();
    const int baseline = d->baseline;
    // A pen of width 0 is cosmetic and stays one pixel wide however far the frames are stretched.
    painter->setPen(QPen(QColor(34, 34, 34), 0));
    painter->drawLine(QPointF(-d->margin, baseline), QPointF(2 * d->margin + frames, baseline));

    QLinearGradient gradient(0, 0, 0, 14);
    gradient.setColorAt(0, QColor(25, 25, 25));
    gradient.setColorAt(1, Qt::black);
    painter->fillRect(QRectF(-d->margin, baseline + 1, 2 * d->margin + frames, 14), gradient);

    if (d->period.isValid() && (d->frameStep || d->secondStep || d->minuteStep)) {
        painter->setPen(QPen(QColor(95, 105, 96), 0));
        const Media::FrameRate rate = d->period.start().frameRate();
        const int fps = rate.roundedFps();
        // One term at most is above zero: a step of 10 seconds at 25 fps gives 250 frames.
        const qint64 stepFrames = d->frameStep + qint64(d->secondStep) * fps + qint64(d->minuteStep) * 60 * fps;
        QGraphicsView* v = d->view();
        const double right = v ? d->frameAt(v->width()) : frames;
        // Start at the left edge of the view: ticks left of it are not seen.
        const double left = v ? qMax(0.0, d->frameAt(0)) : 0.0;
        Media::Timecode tick = d->roundToStep(left > 0 ? d->period.start().addFrames(qint64(left)) : d->period.start());
        bool started = false;
        for (int guard = 0; guard < 1000000 && stepFrames > 0; ++guard) {
            // The first tick is rounded down and may lie before a period that starts off the grid.
            // It is skipped, and the loop ends only after a tick has been drawn or the end is
            // passed.
            if (d->period.contains(tick)) {
                started = true;
                const int frame = d->frameOf(tick);
                const int length = timelineTickLength(tick, d->frameStep, d->secondStep, d->minuteStep);
                painter->drawLine(QPointF(frame, baseline), QPointF(frame, baseline + length + 1));
                if (frame >= right)
                    break;
            } else if (started || tick > d->period.end()) {
                break;
            }
            Media::Timecode next = tick.addFrames(stepFrames);
            // Adding a count of frames may not land on the same frame number, as with drop-frame
            // timecode. Setting it back keeps the ticks on the second and minute grid instead of
            // drifting.
            if ((d->secondStep || d->minuteStep) && next.frames() != tick.frames())
                next = Media::Timecode(next.hours(), next.minutes(), next.seconds(), tick.frames(), rate);
            tick = next;
        }
    }

    if (d->rangesVisible) {
        QPen pen(Qt::darkRed, 2);
        // Keeps the line two pixels thick; without it the pen would be stretched with the frames.
        pen.setCosmetic(true);
        painter->setPen(pen);
        const double last = d->period.isValid() ? d->inclusiveFrames() - 2 : 2000;
        painter->drawLine(QPointF(1, baseline - 2), QPointF(last, baseline - 2));
    }
}

bool TimelineSlider::eventFilter(QObject* watched, QEvent* event)
{
    // The filter returns false throughout, so the view still handles the events it sees here.
    if (event->type() == QEvent::Close) {
        watched->removeEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::Resize)
        return false;
    auto* v = qobject_cast<QGraphicsView*>(watched);
    if (!v)
        return false;
    // Taken from the event and handed on, so the whole step works with one size.
    const QSizeF size = static_cast<QResizeEvent*>(event)->size();
    if (qAbs(d->zoom.xScale() - 1.0) < 0.0001) {
        // The timeline has become narrower than the grown view, so the zoom falls back to 1 and
        // the track fills the width again.
        d->layout(size);
    } else if (mapRectToScene(boundingRect()).width() <= size.width()) {
        d->zoom.setXScale(1.0);
        setPos(0, y());
        d->setScrollRange(-1, d->inclusiveFrames() + 1);
        d->layout(size);
    } else {
        const double endX = d->sceneX(d->trackFrames());
        // Zoomed in, the scale stays and only a gap at the right edge is closed: with the end at
        // 900 in a view 1000 wide, the item moves 100 to the right.
        if (endX < size.width())
            setPos(x() + (size.width() - endX), y());
        d->setScrollRange(d->frameAt(0), d->frameAt(size.width()));
    }
    // Makes scene x equal to view pixels, which frameAt(0) and frameAt(width) rely on to find the
    // visible frames.
    if (scene())
        scene()->setSceneRect(0, 0, size.width(), size.height());
    d->placeScrollBar(size);
    return false;
}

bool TimelineSlider::sceneEvent(QEvent* event)
{
    // The grab can be lost without a release, and the interaction would then stay open.
    if (event->type() == QEvent::UngrabMouse)
        d->setInteracting(false);
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the arrow as a key press to this item instead of
        // triggering a shortcut bound to it.
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && d->firstSelectedMark()) {
            event->accept();
            return true;
        }
    }
    return AbstractTimelineInterface::sceneEvent(event);
}

void TimelineSlider::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A left press more than five pixels above the baseline starts a rubber band for zooming; it
    // doesn't move the time or begin an interaction.
    if (event->button() == Qt::LeftButton && event->pos().y() < d->baseline - 5) {
        delete d->rubberBand;
        d->rubberBand = new QGraphicsRectItem(QRectF(event->pos(), QSizeF(0, 0)), this);
        d->rubberBand->setPen(Qt::NoPen);
        d->rubberBand->setBrush(Qt::yellow);
        d->rubberBand->setOpacity(0.5);
        event->accept();
        return;
    }
    if (d->inclusiveFrames() <= 0) {
        event->ignore();
        return;
    }
    // The right button moves the time too, but leaves the selection as it is.
    if (event->button() != Qt::RightButton) {
        if (scene())
            scene()->clearSelection();
        d->playhead->setSelected(true);
        emit markerSelected(-1);
        emit logSelected(-1);
        // Has to be set before currentChanged goes out below, as setCurrentTimecode() uses the
        // flag when the time comes back.
        if (event->modifiers() & Qt::ControlModifier)
            d->toggleSelection = true;
    }
    event->accept();
    d->setInteracting(true);
    // The event position is already in frames, since that is the item's x unit; left of the start
    // counts as frame 0.
    emit currentChanged(d->timecodeAt(qMax(0, int(event->pos().x()))));
}

void TimelineSlider::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (d->rubberBand) {
        QRectF rect = d->rubberBand->rect();
        rect.setBottomRight(event->pos());
        d->rubberBand->setRect(rect);
        return;
    }
    int frame = qMax(0, int(event->pos().x()));
    // Shift or the right button moves in steps of the visible ticks. No mark is passed, so the out
    // point's one-frame shift doesn't apply.
    if ((event->modifiers() & Qt::ShiftModifier) || (event->buttons() & Qt::RightButton))
        frame = d->snap(frame, nullptr);
    emit currentChanged(d->timecodeAt(frame));
}

void TimelineSlider::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!d->rubberBand) {
        d->setInteracting(false);
        AbstractTimelineInterface::mouseReleaseEvent(event);
        return;
    }
    // A band dragged to the left or upwards has a negative size until it is normalised.
    const QRectF rect = d->rubberBand->rect().normalized();
    const double last = d->inclusiveFrames();
    const double left = qBound(0.0, rect.left(), last);
    const double right = qBound(0.0, rect.right(), last);
    // Letting go above the baseline drops the band without zooming.
    if (event->pos().y() > d->baseline) {
        const double width = right - left;
        // A band 50 frames wide on a track of 500 asks for zoom 10. A band of no width asks for
        // infinity, which animateZoom() limits.
        const double target = width > 0 ? last / width : std::numeric_limits<double>::infinity();
        animateZoom(target, int(left), int(right));
    }
    delete d->rubberBand;
    d->rubberBand = nullptr;
    event->accept();
}

void TimelineSlider::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // Moves one frame per wheel event, whatever the size of its delta, and goes through
    // currentChanged like a click.
    d->moveMarkBy(d->playhead, event->delta() > 0 ? 1 : -1);
    event->accept();
}

void TimelineSlider::keyPressEvent(QKeyEvent* event)
{
    Mark* selected = d->firstSelectedMark();
    if (!selected) {
        AbstractTimelineInterface::keyPressEvent(event);
        return;
    }
    // The keypad flag is removed so that a key sent with it still matches a shortcut defined
    // without it.
    const QKeySequence pressed(event->key() | (event->modifiers() & ~Qt::KeypadModifier));
    const struct
    {
        const char* id;
        int frames;
    } steps[] = {{"playback/step_forwd", 1},
                 {"playback/step_backwd", -1},
                 {"playback/step_forwd_x12", 12},
                 {"playback/step_backwd_x12", -12}};
    for (const auto& step : steps) {
        // Looked up on each press, so the steps follow the shortcuts as they are set at that
        // moment.
        QAction* action = ShortCuts::instance()->action(QString::fromLatin1(step.id));
        if (!action)
            continue;
        for (const QKeySequence& keys : action->shortcuts()) {
            if (!keys.isEmpty() && pressed.matches(keys) != QKeySequence::NoMatch) {
                d->moveMarkBy(selected, step.frames);
                event->accept();
                return;
            }
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (!d->locked)
            QMetaObject::invokeMethod(d, &TimelineSliderPrivate::openMarkerEditor, Qt::QueuedConnection);
        event->accept();
        return;
    }
    AbstractTimelineInterface::keyPressEvent(event);
}

void TimelineSlider::focusInEvent(QFocusEvent* event)
{
    event->accept();
}

void TimelineSlider::focusOutEvent(QFocusEvent* event)
{
    event->accept();
    update();
}

void TimelineSlider::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    event->accept();
}
