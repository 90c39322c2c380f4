/*
 * Paints a row of timecodes over a cached background and lets the current time be edited in place.
 * The setters store a time, derive the duration where the mode asks for it and request a repaint.
 * Geometry goes from measure() to layout(), and the background drawn from it is set to null
 * whenever size, mode or font changes, so that the next paint rebuilds it. A click opens the
 * editor, whose entries reach the widget's signals through onCurrentTimecodeEdited(). A listener
 * refuses an entry by calling refuseEntry() while currentTimecodeEdited() is still being emitted.
 */
#include "widgets/time/TimeDisplayWidget.h"

#include "widgets/PlayerArtwork.h"
#include "widgets/time/GlyphCache.h"
#include "widgets/time/TimeDisplayAccessible.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

// Holds the strip's state and geometry. It is a QObject so that it can receive the editor's signal
// and filter its events; being declared in a .cpp file, it needs the moc include at the end.
class TimeDisplayWidget::TimeDisplayWidgetPrivate : public QObject
{
    Q_OBJECT

public:
    explicit TimeDisplayWidgetPrivate(TimeDisplayWidget* widget, int mode)
        : widget(widget)
        , mode(Mode(mode))
    {
        Widgets::initPlayerArtwork();
        const char* arrowNames[] = {":/time/arrow_in", ":/time/arrow_in_duration", ":/time/arrow_duration_out",
                                    ":/time/arrow_out_current", ":/time/arrow_current"};
        // A path that fails to load leaves a null pixmap of width 0, which the layout then gives
        // no room.
        for (int i = 0; i < 5; ++i)
            arrows[i] = QPixmap(QLatin1String(arrowNames[i]));
        const char* labelNames[]
            = {":/time/label_in", ":/time/label_duration", ":/time/label_out", ":/time/label_current"};
        for (int i = 0; i < 4; ++i)
            labels[i] = QPixmap(QLatin1String(labelNames[i]));
    }

    // Null means out of date: paintEvent() builds it again before drawing.
    QPixmap background;
    QPixmap arrows[5];
    QPixmap labels[4];
    int labelTop = 2;
    int baseline = 23;
    int arrowTop = 0;
    int firstX = 0;
    int spacing = 8;
    int arrowWidth = 0;
    int timeWidth = 0;
    int textHeight = 0;
    QRect inRect;
    QRect durationRect;
    QRect outRect;
    QRect currentRect;
    Media::Timecode in;
    Media::Timecode duration;
    Media::Timecode out;
    Media::Timecode current;
    TimeDisplayWidget* widget;
    Mode mode;
    TimecodeEdit* editor = nullptr;
    bool editorEnabled = false;
    // The time last reported, so that the same entry is not reported twice in a row. It goes back
    // to a default Timecode when the editor closes or the entry is refused.
    Media::Timecode lastEdited;
    // The entry being reported was refused by whoever heard of it: the editor stays open.
    bool entryRefused = false;
    // The editor is closing: the focus it loses on the way is no entry (hiding it hands the focus on as a
    // Tab would, which the editor takes for one).
    bool closing = false;

    // A recording's running duration. The live picture runs a few frames behind the recorder, so the
    // current time starts just before the in point: that is no time recorded yet, not a wrap to
    // nearly a day (a recording across midnight still counts on, the short way round the clock).
    Media::Timecode durationToCurrent() const
    {
        if (in.isNull())
            return Media::Timecode();
        // At 25 frames a second, an in point of 10:00:00:00 and a current time of 09:59:59:22 are
        // -3 frames apart, which gives a duration of zero at the in point's frame rate.
        if (in.framesTo(current) < 0)
            return Media::Timecode::fromFrameCount(0, in.frameRate());
        return in.durationTo(current);
    }

    // Needed at construction and after a font change. It ends in layout() because every rectangle
    // depends on the text size.
    void measure()
    {
        const QFontMetrics metrics(widget->font());
        timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00:00"));
        textHeight = metrics.height();
        layout(widget->size());
    }

    // For example, with times 80 wide, end arrows 20 and middle arrows 30, the packed width is 320
    // + 64 + 40 = 424. A strip 484 wide leaves 60, so each middle arrow gets 20, firstX is 0 + 8 +
    // 20 = 28 and the step is 20 + 80 + 16 = 116. The times start at 28, 144, 260 and 376, and the
    // last arrow ends exactly at 484.
    void layout(const QSize& size)
    {
        labelTop = 2;
        baseline = 23;
        spacing = 8;
        arrowTop = baseline - arrows[0].height() / 2;
        // In a narrow player the arrows between the times give way, so that the times stay whole.
        arrowWidth = qBound(0, (size.width() - packedWidth()) / 3, arrows[1].width());
        // The times and arrows centred as one row, its end arrows of their own widths.
        firstX = (size.width() - packedWidth() - 3 * arrowWidth) / 2 + spacing + arrows[0].width();
        inRect = QRect(firstX, baseline - textHeight / 2, timeWidth, textHeight);
        const int step = arrowWidth + timeWidth + 2 * spacing;
        durationRect = inRect.translated(step, 0);
        outRect = durationRect.translated(step, 0);
        currentRect = outRect.translated(step, 0);
        // Alone, the current time is centred, 3 pixels above the middle, in place of the position
        // in the row worked out above.
        if (mode == CurrentOnly) {
            currentRect = QRect(0, 0, timeWidth, textHeight);
            currentRect.moveCenter(QPoint(size.width() / 2, size.height() / 2 - 3));
        }
    }

    // The width of the four times with the arrows at their ends and none between them.
    int packedWidth() const { return 4 * timeWidth + 8 * spacing + arrows[0].width() + arrows[4].width(); }

    // Draws the arrow between two times, squeezed to the width the layout gives it.
    void drawMiddleArrow(QPainter& painter, int x, const QPixmap& arrow) const
    {
        if (arrowWidth <= 0)
            return;
        // At its own width the arrow is copied unscaled; otherwise only its width shrinks, never
        // its height.
        if (arrowWidth == arrow.width())
            painter.drawPixmap(x, arrowTop, arrow);
        else
            painter.drawPixmap(QRect(x, arrowTop, arrowWidth, arrow.height()), arrow);
    }

    // Uses the rectangles and arrow width as they stand, so layout() must have run for the present
    // size and mode.
    void buildBackground()
    {
        const QSize size = widget->size();
        if (mode != CurrentOnly) {
            background = QPixmap(size);
            background.fill(Qt::black);
            QPainter painter(&background);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            QLinearGradient gradient(0, 0, 0, size.height());
            gradient.setColorAt(0, QColor(38, 48, 57));
            // The two stops at 0.49 and 0.5 lie so close that the gradient shows an edge across
            // the middle.
            gradient.setColorAt(0.49, QColor(28, 33, 39));
            gradient.setColorAt(0.5, QColor(23, 28, 34));
            gradient.setColorAt(1, QColor(27, 32, 39));
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            painter.drawRect(widget->rect());
            painter.drawPixmap(firstX - spacing - arrows[0].width(), arrowTop, arrows[0]);
            // Each x adds up the times, arrows and spacings to its left. In the example at
            // layout(), the third middle arrow starts at 28 + 240 + 40 + 40 = 348, one spacing
            // after the out time ends at 340.
            drawMiddleArrow(painter, firstX + timeWidth + spacing, arrows[1]);
            drawMiddleArrow(painter, firstX + 2 * timeWidth + arrowWidth + 3 * spacing, arrows[2]);
            drawMiddleArrow(painter, firstX + 3 * timeWidth + 2 * arrowWidth + 5 * spacing, arrows[3]);
            painter.drawPixmap(firstX + 4 * timeWidth + 3 * arrowWidth + 7 * spacing, arrowTop, arrows[4]);
            const QRect* rects[] = {&inRect, &durationRect, &outRect, &currentRect};
            for (int i = 0; i < 4; ++i)
                painter.drawPixmap(rects[i]->center().x() - labels[i].width() / 2, labelTop, labels[i]);
            return;
        }
        // From here on the current time stands alone. Without a parent there is no background to
        // borrow, but the pixmap must still be filled, as the widget promises opaque painting.
        QWidget* parent = widget->parentWidget();
        if (!parent) {
            background = QPixmap(size);
            background.fill(Qt::black);
            return;
        }
        // The parent's own background under this widget; filled first, as the style may draw nothing.
        QPixmap whole(parent->size());
        whole.fill(parent->palette().color(parent->backgroundRole()));
        QPainter painter(&whole);
        QStyleOption option;
        option.initFrom(parent);
        parent->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, parent);
        painter.end();
        // The widget's geometry is in the parent's coordinates, so it cuts out just the part this
        // widget covers.
        background = whole.copy(widget->geometry());
    }

    // Hides the editor and keeps it for the next click. Forgetting lastEdited lets the same time
    // be entered again once the editor is reopened.
    void closeEditor()
    {
        if (!editor)
            return;
        closing = true;
        editor->hide();
        closing = false;
        lastEdited = Media::Timecode();
    }

    bool editorVisible() const { return editor && editor->isVisible(); }

    static QString timecodeText(const Media::Timecode& time)
    {
        return (time.isValid() ? time : Media::Timecode()).toString(Media::Timecode::FormatDisplay);
    }

    // Closes the editor when it loses the focus. Returning false lets the editor handle the event
    // as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == editor && event->type() == QEvent::FocusOut)
            closeEditor();
        return false;
    }

public slots:
    void onCurrentTimecodeEdited(const Media::Timecode& timecode)
    {
        if (closing)
            return;
        // Must be cleared before the emit: refuseEntry() sets it from inside the signal, and it is
        // read right after. A listener on a queued connection would answer too late.
        entryRefused = false;
        if (timecode != lastEdited) {
            lastEdited = timecode;
            emit widget->currentTimecodeEdited(timecode);
        }
        // Refused: the editor keeps the keys and the text to be corrected, and the same time entered again
        // is asked again.
        if (entryRefused) {
            lastEdited = Media::Timecode();
            return;
        }
        // Return, rather than Tab away: the keys go back to the player, whose shortcuts the editor would
        // otherwise keep taking as typing.
        if (editor && editor->hasFocus()) {
            emit widget->entryEnded();
            // A listener to entryEnded() may already have moved the focus, which closes the editor
            // through the event filter. Only if nobody did is the focus dropped here.
            if (editor->hasFocus())
                editor->clearFocus();
        }
    }
};

TimeDisplayWidget::TimeDisplayWidget(QWidget* parent, int mode)
    : QWidget(parent)
    , d(std::make_unique<TimeDisplayWidgetPrivate>(this, mode))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The background pixmap covers the whole widget, so Qt need not erase it before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Relies on the arrows loaded by the private class's constructor, whose widths enter the
    // layout.
    d->measure();
    TimeDisplayAccessible::install();
}

TimeDisplayWidget::~TimeDisplayWidget() = default;

TimeDisplayWidget::Mode TimeDisplayWidget::mode() const
{
    return d->mode;
}

void TimeDisplayWidget::setMode(int mode)
{
    if (mode == d->mode)
        return;
    d->mode = Mode(mode);
    // CurrentOnly shows no duration and keeps the old one; the other modes derive it afresh from
    // the times stored so far. Counting to the current time also drops the out time, so the strip
    // shows a default one until setOutTime() is called.
    if (d->mode == DurationToOut) {
        d->duration = d->in.durationTo(d->out);
    } else if (d->mode == DurationToCurrent) {
        d->out = Media::Timecode();
        d->duration = d->durationToCurrent();
    }
    // The current time moves between the modes, and so does the decoration.
    d->layout(size());
    d->background = QPixmap();
    updateGeometry();
    update();
}

Media::Timecode TimeDisplayWidget::inTime() const
{
    return d->in;
}
Media::Timecode TimeDisplayWidget::outTime() const
{
    return d->out;
}
Media::Timecode TimeDisplayWidget::duration() const
{
    return d->duration;
}
Media::Timecode TimeDisplayWidget::currentTimecode() const
{
    return d->current;
}
QRect TimeDisplayWidget::currentRect() const
{
    return d->currentRect;
}

void TimeDisplayWidget::setInTime(const Media::Timecode& time)
{
    // In CurrentOnly the time is only stored; a later setMode() derives the duration from it.
    d->in = time;
    if (d->mode == DurationToCurrent)
        d->duration = d->durationToCurrent();
    else if (d->mode == DurationToOut)
        d->duration = d->in.durationTo(d->out);
    update();
}

void TimeDisplayWidget::setOutTime(const Media::Timecode& time)
{
    d->out = time;
    if (d->mode == DurationToCurrent)
        d->duration = d->durationToCurrent();
    else if (d->mode == DurationToOut)
        d->duration = d->in.durationTo(d->out);
    update();
}

void TimeDisplayWidget::setCurrentTimecode(const Media::Timecode& time)
{
    // An unchanged time costs no repaint. A new one does not touch the text of an open editor,
    // which is filled only when clicked open.
    if (time == d->current)
        return;
    d->current = time;
    if (d->mode == DurationToCurrent)
        d->duration = d->durationToCurrent();
    update();
}

void TimeDisplayWidget::setCurrentTimecodeEditorEnabled(bool enable)
{
    // Read at the next click on the current time.
    d->editorEnabled = enable;
}

QSize TimeDisplayWidget::sizeHint() const
{
    if (d->mode == CurrentOnly)
        return d->currentRect.size();
    // Room for the middle arrows at full width. With a text height of 20 the height is 2 + 10 + 23
    // = 35, and the times, starting at 23 - 10 = 13, end 2 pixels above the bottom.
    return QSize(d->packedWidth() + 3 * d->arrows[1].width(), d->labelTop + d->textHeight / 2 + d->baseline);
}

QSize TimeDisplayWidget::minimumSizeHint() const
{
    if (d->mode == CurrentOnly)
        return d->currentRect.size();
    // At this width layout() gives the middle arrows a width of 0 and they are not drawn.
    return QSize(d->packedWidth(), d->labelTop + d->textHeight / 2 + d->baseline);
}

void TimeDisplayWidget::mousePressEvent(QMouseEvent* event)
{
    if (!d->editorEnabled || !d->currentRect.contains(event->pos())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Created at the first click and reused after that; as a child of this widget it is deleted
    // with it.
    if (!d->editor) {
        d->editor = new TimecodeEdit(this);
        d->editor->setObjectName(QStringLiteral("currentTimecodeEditor"));
        d->editor->setFrame(false);
        d->editor->setAccessibleName(tr("Go to time"));
        d->editor->setToolTip(
            tr("The time to go to, as hh:mm:ss:ff or eight digits; Return goes there, Escape leaves it"));
        connect(d->editor, &TimecodeEdit::timecodeEdited, d.get(), &TimeDisplayWidgetPrivate::onCurrentTimecodeEdited);
        d->editor->installEventFilter(d.get());
    }
    d->editor->setTimecode(d->current);
    d->editor->move(d->currentRect.topLeft() - QPoint(2, 1));
    d->editor->show();
    d->editor->resize(d->currentRect.size() + QSize(27, 1));
    d->editor->setFocus(Qt::MouseFocusReason);
    d->editor->selectAll();
}

void TimeDisplayWidget::refuseEntry(const QString& hint)
{
    // Without an open editor there is no entry to refuse, and the flag must not be set.
    if (!d->editorVisible())
        return;
    d->entryRefused = true;
    d->editor->refuseEntry(hint);
    d->editor->selectAll();
}

void TimeDisplayWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && d->editorVisible()) {
        // Asked before closing, because hiding the editor takes the focus from it.
        const bool hadKeys = d->editor->hasFocus();
        d->closeEditor();
        // Left unentered, as entered: the keys go back to the player.
        if (hadKeys)
            emit entryEnded();
        // The release stays here, so the Escape that closed the editor does not reach the parent
        // too.
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TimeDisplayWidget::paintEvent(QPaintEvent*)
{
    if (d->background.isNull())
        d->buildBackground();
    // The painter starts with the pen of the widget's palette, and the glyph cache picks its set
    // by that pen and the font.
    QPainter painter(this);
    painter.setFont(font());
    painter.drawPixmap(0, 0, d->background);
    Widgets::GlyphCache& glyphs = Widgets::GlyphCache::instance();
    if (d->mode != CurrentOnly) {
        glyphs.drawText(painter, d->inRect, TimeDisplayWidgetPrivate::timecodeText(d->in));
        glyphs.drawText(painter, d->durationRect, TimeDisplayWidgetPrivate::timecodeText(d->duration));
        glyphs.drawText(painter, d->outRect, TimeDisplayWidgetPrivate::timecodeText(d->out));
    }
    // While the editor is open it stands in for the current time, which would otherwise show
    // around its edges.
    if (!d->editorVisible())
        glyphs.drawText(painter, d->currentRect, TimeDisplayWidgetPrivate::timecodeText(d->current));
}

void TimeDisplayWidget::resizeEvent(QResizeEvent* event)
{
    d->background = QPixmap();
    // The new rectangles must be ready before the next paint rebuilds the background. An open
    // editor was placed by the old ones, so it is closed.
    d->layout(event->size());
    if (d->editorVisible())
        d->closeEditor();
    QWidget::resizeEvent(event);
}

void TimeDisplayWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // New text sizes move every rectangle and change the size hints, so the background is
        // dropped and the parent's layout is told.
        d->measure();
        d->background = QPixmap();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

#include "TimeDisplayWidget.moc"
