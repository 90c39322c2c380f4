/*
 * Draws one item of the timeline and turns mouse drags on it into new frames or edit points. An
 * item's x is its frame number, and m_kind picks the branch for its size, look and drag limits. A
 * press decides what is held, moves shift the item and restart a shared timer, and that timer or
 * the release hands the result to reportDrag(). Entries differ: their drags only emit
 * breakChanged() for each whole frame crossed and leave the item where it is. The kinds named in
 * paintedBySlider() get no painting from the scene, so each change to them has to pass through
 * changed().
 */
#include "widgets/timeline/Mark.h"

#include "widgets/timeline/TimelineSliderPrivate.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QToolTip>

#include <cmath>

Mark::Mark(TimelineSlider* slider, TimelineSlider::TimelineSliderPrivate* priv, int kind, int x, int end)
    : QGraphicsObject(slider)
    , m_slider(slider)
    , m_priv(priv)
    , m_end(end)
    , m_kind(kind)
{
    setPos(x, 0);
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    // With this flag local coordinates are screen pixels around the mark's frame, so images and
    // the 10-pixel grab zones keep their size at every zoom. The playhead stays in slider units,
    // where one unit is one frame.
    if (kind != Playhead)
        setFlag(ItemIgnoresTransformations);
    // An item without contents gets no paint() call from the scene.
    if (paintedBySlider()) {
        setFlag(ItemHasNoContents);
        m_priv->marksChanged();
    } else if (kind != Playhead) {
        // The trim handles repaint as the playhead passes them: drawn once into a pixmap, then blitted.
        setCacheMode(DeviceCoordinateCache);
    }
    switch (kind) {
    case Marker:
        m_image = priv->logInImage;
        break;
    case TrimIn:
        m_image = priv->trimInImage;
        break;
    case TrimOut:
        m_image = priv->trimOutImage;
        break;
    case Entry: {
        // A new Z value already runs itemChange() and through it changed(), so m_slider, m_priv
        // and m_kind must be set in the initializer list before this body runs.
        setZValue(-2);
        m_colour = QColor(128, 128, 0);
        QPixmap thumbnail(32, 24);
        thumbnail.fill(m_colour);
        m_thumbnail = thumbnail;
        break;
    }
    case OnlineRange:
        setAcceptHoverEvents(false);
        // Puts an online range above an archived one that covers the same frames.
        setZValue(-1);
        break;
    case ArchivedRange:
        setAcceptHoverEvents(false);
        setZValue(-2);
        break;
    default:
        break;
    }
}

Mark::~Mark()
{
    if (paintedBySlider())
        m_priv->marksChanged();
}

bool Mark::paintedBySlider() const
{
    return m_kind == Marker || m_kind == Entry || m_kind == OnlineRange || m_kind == ArchivedRange;
}

// Called after anything that alters a mark's look. An update() on an item without contents
// repaints nothing, so for those kinds the slider is repainted instead.
void Mark::changed()
{
    if (!paintedBySlider()) {
        update();
        return;
    }
    m_priv->marksChanged();
    m_slider->update();
}

// Selection, visibility and the like are set through base class methods that know nothing of
// changed(), so they are caught here. Position is not among them: setFrame() reports that itself.
QVariant Mark::itemChange(GraphicsItemChange change, const QVariant& value)
{
    switch (change) {
    case ItemSelectedHasChanged:
    case ItemVisibleHasChanged:
    case ItemZValueHasChanged:
    case ItemOpacityHasChanged:
    case ItemEnabledHasChanged:
        if (paintedBySlider())
            changed();
        break;
    default:
        break;
    }
    return QGraphicsObject::itemChange(change, value);
}

void Mark::setEnd(int end)
{
    if (end == m_end)
        return;
    // Must come before m_end changes: the scene needs the old rectangle to clear it and to update
    // its index.
    prepareGeometryChange();
    m_end = end;
    changed();
}

void Mark::setColour(const QColor& colour)
{
    m_colour = colour;
    changed();
}

void Mark::setThumbnail(const QImage& image)
{
    // Scales to 32 pixels wide and keeps the proportions, so 64 by 48 becomes 32 by 24. A null
    // image clears the thumbnail, and the hover and press zones then use their fallback widths.
    m_thumbnail = image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaledToWidth(32, Qt::SmoothTransformation));
    changed();
}

// Both values are frame counts. The rectangle of a selected entry grows by them, hence the
// geometry call before they are stored.
void Mark::setTrims(int head, int tail)
{
    prepareGeometryChange();
    m_headTrim = head;
    m_tailTrim = tail;
    changed();
}

// True for a marker with a length. An end of -1, or one equal to the start, makes it a single
// point, drawn with one image and without an out handle.
bool Mark::isLogEntry() const
{
    return m_end >= 0 && x() < m_end;
}

void Mark::setFrame(double frame)
{
    if (frame == x())
        return;
    // The size depends on x() as well as the place: a marker ending at 50 is 40 frames wide at 10
    // but only 30 at 20.
    prepareGeometryChange();
    setPos(frame, 0);
    if (paintedBySlider())
        changed();
}

// The rectangle also depends on values held outside the mark, such as the baseline, rangesVisible
// and the scale, whose changes no setter here notices.
void Mark::refreshGeometry()
{
    prepareGeometryChange();
    changed();
}

// Gives the distance from this mark's own frame, negative for earlier frames. At 2 pixels a frame,
// a mark at 100 finds frame 150 at 100. Calls with x() + n give the width of n frames.
double Mark::pixelsTo(double frame) const
{
    // Frames scale linearly into the scene: one factor instead of two mappings per call.
    return (frame - x()) * m_slider->sceneTransform().m11();
}

QRectF Mark::boundingRect() const
{
    // An unplaced mark is neither drawn nor hit: a press left of frame 0 belongs to the track.
    if (x() < 0)
        return QRectF();
    const int b = m_priv->baseline;
    switch (m_kind) {
    case Marker: {
        if (isLogEntry()) {
            const double w = m_image.width();
            const double h = m_image.height();
            // In handle, body and out handle side by side: with handles 10 wide and a body of 100
            // the rectangle runs from -10 to 110.
            return QRectF(-w, b - h, w + pixelsTo(m_end) + w, h);
        }
        const QPixmap image = isSelected() ? m_priv->selectedMarkerImage : m_priv->markerImage;
        const double w = image.width();
        return QRectF(-w / 2 - 1, b - 1, w + 2, image.height() + 4);
    }
    case Playhead: {
        // In slider units: one handle width of the scene, 19 pixels high.
        const double width = m_slider->mapFromScene(QRectF(0, 0, m_priv->handleWidth, 1)).boundingRect().width();
        if (width * (m_priv->sceneX(1) - m_priv->sceneX(0)) < 1.0)
            return QRectF(0, b - 5, 1, 19);
        return QRectF(-width / 2, b - 5, width, 19);
    }
    case TrimIn:
        // The trim in handle ends at its frame and the trim out handle starts at its own, so
        // neither covers the range between them.
        return QRectF(-m_image.width(), b - m_image.height(), m_image.width(), m_image.height());
    case TrimOut:
        return QRectF(0, b - m_image.height(), m_image.width(), m_image.height());
    case Entry: {
        if (x() < 0)
            return QRectF();
        // An entry's end is its last used frame, hence the + 1: frames 100 to 149 at 2 pixels each
        // are 100 pixels wide. A marker's bar stops at m_end itself.
        QRectF rect(0, 0, pixelsTo(m_end + 1), m_priv->trackHeight);
        if (isSelected()) {
            // The trim bars of a selected entry lie outside its body, so the rectangle widens by
            // them: a head trim of 5 frames at 2 pixels moves the left edge to -10.
            const double head = pixelsTo(x() + m_headTrim);
            const double tail = pixelsTo(x() + m_tailTrim);
            rect.adjust(-head, 0, tail, 0);
        }
        return rect;
    }
    case OnlineRange:
    case ArchivedRange:
        if (!m_priv->rangesVisible || x() < 0)
            return QRectF();
        return QRectF(0, b - 2, pixelsTo(m_end + 1), 3);
    default:
        return QRectF();
    }
}

void Mark::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (x() < 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const int b = m_priv->baseline;
    switch (m_kind) {
    case Marker: {
        painter->setOpacity(isSelected() ? 1.0 : 0.5);
        if (!isLogEntry()) {
            const QPixmap image = m_priv->markerPixmap(m_colour, isSelected());
            painter->drawPixmap(QPointF(-image.width() / 2, b), image);
            return;
        }
        const QPixmap in = m_priv->inHandlePixmap(m_colour, isSelected());
        const QPixmap out = m_priv->outHandlePixmap(m_colour, isSelected());
        const double r = pixelsTo(m_end);
        painter->drawPixmap(QPointF(-in.width(), b - in.height()), in);
        const QRectF bar(0, b - in.height(), r, 5);
        painter->fillRect(bar, m_colour);
        painter->drawPixmap(QPointF(r, b - in.height()), out);
        painter->setPen(m_colour);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar);
        return;
    }
    case Playhead: {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::red);
        painter->setOpacity(0.5);
        // The translucent box covers the whole current frame and widens with the zoom. The line
        // after it is drawn in device pixels, so it stays thin and 19 pixels high.
        painter->drawRect(QRectF(0, b - 5, 1, 19));
        const QPointF top = painter->worldTransform().map(QPointF(0, b));
        painter->resetTransform();
        painter->setOpacity(1.0);
        painter->setPen(QPen(Qt::red, 0));
        painter->drawLine(QPointF(top.x(), top.y() - 5), QPointF(top.x(), top.y() + 14));
        return;
    }
    case TrimIn:
        painter->drawPixmap(QPointF(-m_image.width(), b - m_image.height()), m_image);
        return;
    case TrimOut:
        painter->drawPixmap(QPointF(0, b - m_image.height()), m_image);
        return;
    case Entry: {
        // Centres the 9-pixel bar on the baseline.
        const double o = b - 4.5;
        const double r1 = pixelsTo(m_end + 1);
        if (!isSelected()) {
            painter->setOpacity(0.7);
            painter->fillRect(QRectF(0, o, r1, 9), QColor(80, 80, 80));
        } else {
            painter->drawPixmap(QPointF(0, b - m_thumbnail.height()), m_thumbnail);
            const QColor fill = m_colour;
            const QPen pen(QColor(32, 32, 0), 3);
            // Neighbours selected with this entry share the break: their trims are full bars.
            const int index = m_priv->marks.indexOf(const_cast<Mark*>(this));
            const Mark* previous = nullptr;
            const Mark* next = nullptr;
            // The list mixes all kinds of marks, so the neighbour is the nearest item of kind
            // Entry on each side, not simply the one next to this index.
            for (int i = index - 1; i >= 0 && !previous; --i) {
                if (m_priv->marks.at(i)->kind() == Entry)
                    previous = m_priv->marks.at(i);
            }
            for (int i = index + 1; i < m_priv->marks.size() && !next; ++i) {
                if (m_priv->marks.at(i)->kind() == Entry)
                    next = m_priv->marks.at(i);
            }
            const bool previousSelected = previous && previous->isSelected();
            const bool nextSelected = next && next->isSelected();
            const double head = pixelsTo(x() + m_headTrim);
            const double tail = pixelsTo(x() + m_tailTrim);
            painter->setPen(pen);
            // A head trim shared with a selected neighbour is drawn at full bar height. Otherwise
            // it is a thinner strip below the bar, and only when there are frames to show.
            if (previousSelected) {
                painter->setOpacity(1.0);
                painter->fillRect(QRectF(-head, o + 5 - 5, head, 9), fill);
            } else if (head > 0) {
                painter->setOpacity(0.7);
                painter->fillRect(QRectF(-head, o + 9, head, 5), fill);
                painter->drawLine(QPointF(-head, o + 11), QPointF(0, o + 11));
            }
            if (nextSelected) {
                painter->setOpacity(1.0);
                painter->fillRect(QRectF(r1, o + 5 - 5, tail, 9), fill);
            } else if (tail > 0) {
                painter->setOpacity(0.7);
                painter->fillRect(QRectF(r1, o + 9, tail, 5), fill);
                painter->drawLine(QPointF(r1, o + 11), QPointF(r1 + tail, o + 11));
                painter->drawLine(QPointF(r1 - 2, o + 2), QPointF(r1 - 2, o + 11));
            }
            // At a shared break the body gives up as much inside as the trim bar takes outside: a
            // head of 10 pixels draws its bar from -10 to 0 and starts the body at 10. Trims
            // longer than the entry would make the width negative, so it is held at 0.
            const double bodyLeft = previousSelected ? head : 0.0;
            const double bodyRight = nextSelected ? r1 - tail : r1;
            painter->setOpacity(0.7);
            painter->fillRect(QRectF(bodyLeft, o + 5 - 5, qMax(0.0, bodyRight - bodyLeft), 9), fill);
        }
        painter->setOpacity(1.0);
        QPen dashed(QColor(132, 149, 41), 0, Qt::DashLine);
        painter->setPen(dashed);
        // The dashed line stands one frame in from the start, where the entry's second frame
        // begins.
        const double frameWidth = pixelsTo(x() + 1);
        painter->drawLine(QPointF(frameWidth, (m_priv->handleHeight - 2) / 2 + 1),
                          QPointF(frameWidth, m_priv->trackHeight - 5));
        return;
    }
    case OnlineRange:
    case ArchivedRange: {
        if (!m_priv->rangesVisible)
            return;
        QPen pen(m_kind == OnlineRange ? QColor(Qt::darkGreen) : QColor(QStringLiteral("#bb5e00")), 2);
        painter->setPen(pen);
        painter->drawLine(QPointF(0, b - 2), QPointF(pixelsTo(m_end + 1), b - 2));
        return;
    }
    default:
        return;
    }
}

void Mark::slotToolTipTimerTimeout()
{
    QToolTip::hideText();
}

// Runs once the pointer has rested, since every effective move restarts the timer. m_endDrag tells
// reportDrag() which edge is held.
void Mark::slotInteractionTimerTimeout()
{
    m_priv->reportDrag(this, m_endDrag);
}

void Mark::slotZoomViewTimerTimeout()
{
    // The index runs from 0 to 29 and wraps, so after 29 slot 0 is cleared.
    m_zoomRingIndex = (m_zoomRingIndex + 1) % 30;
    m_zoomRing[m_zoomRingIndex] = 0;
}

void Mark::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    event->accept();
}

void Mark::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    event->accept();
}

void Mark::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const double px = event->pos().x();
    if (m_kind == Marker && isSelected()) {
        const double handle = m_thumbnail.isNull() ? 10 : m_thumbnail.width();
        const bool nearOut = isLogEntry() && qAbs(px - pixelsTo(m_end)) <= 10;
        const bool overHandle = px >= -handle && px <= 10;
        setCursor(nearOut || overHandle ? Qt::SizeHorCursor : Qt::ArrowCursor);
    } else if (m_kind == Entry && isSelected()) {
        // The right edge lies after the last frame, at m_end + 1, and each edge reacts within 10
        // pixels on both sides.
        const bool nearEdge = qAbs(px) <= 10 || qAbs(px - pixelsTo(m_end + 1)) <= 10;
        setCursor(nearEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }
    event->accept();
}

void Mark::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // Where inside the mark the pointer took hold. Moves subtract it, so the mark does not jump:
    // pressed at 204 with the frame at 200, a move to 224 asks for the frame at 220.
    m_grabOffset = event->scenePos().x() - m_priv->sceneX(x());
    m_dragX = m_dragY = 0.0;
    m_lastSceneX = event->scenePos().x();
    m_endDrag = false;
    bool taken = false;
    const double px = event->pos().x();
    switch (m_kind) {
    case Marker: {
        // Sent before it is known whether a handle was hit, so a press on the body of a marker
        // reports it too, though the event is then ignored.
        emit m_slider->logSelected(m_id);
        emit m_slider->markerSelected(-1);
        const double left = m_thumbnail.isNull() ? m_image.width() : m_thumbnail.width();
        // The start handle is tried first and wins where both zones overlap on a short marker. The
        // out handle answers only on a marker already selected.
        if (px >= -left && px <= 10) {
            taken = true;
        } else if (isSelected() && isLogEntry() && qAbs(px - pixelsTo(m_end)) <= 10) {
            taken = true;
            m_endDrag = true;
            m_grabOffset = event->scenePos().x() - m_priv->sceneX(m_end);
        }
        break;
    }
    case Playhead:
    case TrimIn:
    case TrimOut:
        taken = true;
        break;
    case Entry:
        if (isSelected()) {
            // Here the end comes first, so on an entry a few pixels wide the end is dragged. An
            // unselected entry cannot be dragged at all.
            if (qAbs(event->scenePos().x() - m_priv->sceneX(m_end + 1)) <= 10) {
                taken = true;
                m_endDrag = true;
            } else if (qAbs(px) <= 10) {
                taken = true;
            }
        }
        break;
    default:
        break;
    }
    if (!taken) {
        // An ignored press goes on to the item beneath.
        event->ignore();
        return;
    }
    if (scene())
        scene()->clearSelection();
    setSelected(true);
    if (m_kind == Entry && !m_endDrag) {
        // Clearing the selection also dropped the other entries. They are selected again because
        // dragBreak() moves a neighbour along only while that neighbour is selected.
        for (Mark* mark : qAsConst(m_priv->marks)) {
            if (mark->kind() == Entry && m_priv->selectedEntries.contains(mark->id()))
                mark->setSelected(true);
        }
    }
    // All marks share this timer. Dropping every receiver first means that only the mark now held
    // reports its drag.
    QObject::disconnect(&m_priv->interactionTimer, &QTimer::timeout, nullptr, nullptr);
    connect(&m_priv->interactionTimer, &QTimer::timeout, this, &Mark::slotInteractionTimerTimeout);
    event->accept();
    m_priv->setInteracting(true);
}

void Mark::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // A lock stops edits but still lets the user move through the material.
    if (m_priv->locked && m_kind != Playhead)
        return;
    if (m_kind == Entry) {
        dragBreak(event->scenePos().x() - m_lastSceneX);
        m_lastSceneX = event->scenePos().x();
        event->accept();
        return;
    }
    int f = int(m_priv->frameAt(event->scenePos().x() - m_grabOffset));
    if ((event->modifiers() & Qt::ShiftModifier) || (event->buttons() & Qt::RightButton))
        f = m_priv->snap(f, this);
    const int last = m_priv->inclusiveFrames() - 1;
    switch (m_kind) {
    case Marker:
        if (m_endDrag) {
            if (f == m_end)
                return;
            // The end stays at least one frame after the start; otherwise the marker would turn
            // into a single point in mid-drag.
            if (f <= x())
                f = frame() + 1;
            setEnd(f);
        } else {
            if (f == frame())
                return;
            f = qMax(0, f);
            // The same rule from the other side: with the end at 50, a pull to 60 leaves the start
            // at 49.
            if (isLogEntry())
                f = qMin(f, m_end - 1);
            setFrame(f);
        }
        break;
    case Playhead:
        f = qBound(0, f, last);
        break;
    case TrimIn:
        // Stops one frame before a placed trim out, so with that at 80 a pull to 95 gives 79. A
        // negative x() means there is no trim out, and the last frame is the limit.
        f = qMin(qMax(0, f), m_priv->trimOutMark->x() >= 0 ? qRound(m_priv->trimOutMark->x()) - 1 : last);
        break;
    case TrimOut:
        // Stays one frame after the trim in: with that at 20, a pull to 5 gives 21. An unplaced
        // trim in at -1 lets it go down to 0.
        f = qMax(qMin(f, last), qRound(m_priv->trimInMark->x()) + 1);
        break;
    default:
        return;
    }
    if (m_kind != Marker) {
        if (f == frame())
            return;
        setFrame(f);
    }
    // Each move puts the report off by another 150 ms, so a fast drag does not report every frame
    // it passes.
    m_priv->interactionTimer.start(150);
    event->accept();
    changed();
}

// Collects pointer movement until it makes whole frames, then asks for the edit point to move by
// that many. With frames 8 units wide, steps of 5 and 6 add up to 11 and give one frame, after
// which counting starts from 0. The cast rounds towards zero, so both directions need a full
// frame.
void Mark::dragBreak(double sceneDx)
{
    m_dragX += sceneDx;
    const double frameWidth = m_priv->sceneX(1) - m_priv->sceneX(0);
    if (frameWidth <= 0)
        return;
    const int h = int(m_dragX / frameWidth);
    if (h == 0)
        return;
    m_dragX = m_dragY = 0.0;
    m_priv->entryDrag = true;
    QList<Mark*> entries;
    for (Mark* mark : qAsConst(m_priv->marks)) {
        if (mark->kind() == Entry)
            entries << mark;
    }
    const int index = entries.indexOf(this);
    if (!m_endDrag) {
        // Going left, the in point can move only by the frames left in the head trim: with 3 left,
        // a drag of -5 gives -3.
        const int m = m_headTrim + h >= 0 ? h : -m_headTrim;
        Mark* previous = index > 0 ? entries.at(index - 1) : nullptr;
        const bool shared = previous && previous->isSelected();
        // Of the two signals for a shared break exactly one asks for its frame to be shown. At
        // either edge a drag to the right leaves that to the neighbour.
        const bool showFrame = !(shared && m >= 0);
        emit m_slider->breakChanged(m, 0, m_id, showFrame);
        if (shared) {
            // The previous entry's out point follows within its own tail trim: with 2 frames left,
            // a drag of 4 gives 2. It is sent as -2, because deltaTail is taken from the out
            // point.
            const int o = previous->m_tailTrim - h >= 0 ? h : previous->m_tailTrim;
            emit m_slider->breakChanged(0, -o, previous->m_id, !showFrame);
        }
    } else {
        // A negative value lengthens the entry: with a tail trim of 2, a drag of 4 to the right
        // gives -2, which puts the out point 2 frames later.
        const int m = m_tailTrim - h >= 0 ? -h : -m_tailTrim;
        Mark* next = index >= 0 && index + 1 < entries.size() ? entries.at(index + 1) : nullptr;
        const bool shared = next && next->isSelected();
        const bool showFrame = !(shared && m <= 0);
        emit m_slider->breakChanged(0, m, m_id, showFrame);
        if (shared) {
            const int o = next->m_headTrim + h >= 0 ? h : -next->m_headTrim;
            emit m_slider->breakChanged(o, 0, next->m_id, !showFrame);
        }
    }
}

void Mark::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Kept in a local because the member is reset before reportDrag() needs to know which edge was
    // held.
    const bool endDrag = m_endDrag;
    m_endDrag = false;
    m_priv->entryDrag = false;
    QObject::disconnect(&m_priv->interactionTimer, &QTimer::timeout, this, &Mark::slotInteractionTimerTimeout);
    event->accept();
    // A timer still running may hold a move not yet reported. It is stopped and the report made at
    // once, before the interaction is declared over.
    if (m_priv->interactionTimer.isActive()) {
        m_priv->interactionTimer.stop();
        m_priv->reportDrag(this, endDrag);
    }
    m_priv->setInteracting(false);
}

bool Mark::sceneEvent(QEvent* event)
{
    // The grab can be lost without a release, for example when the item is hidden, and the
    // interaction would then never end. The event also follows a normal release, so
    // setInteracting(false) can come twice.
    if (event->type() == QEvent::UngrabMouse)
        m_priv->setInteracting(false);
    return QGraphicsObject::sceneEvent(event);
}

void Mark::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_priv->locked)
        m_priv->openMarkerEditor();
    // Accepted even when locked, so the double click does not reach the item beneath.
    event->accept();
}
