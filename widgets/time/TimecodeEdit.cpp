#include "widgets/time/TimecodeEdit.h"

#include "widgets/WidgetsLogging.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolTip>

namespace {

const QString fullDayText = QStringLiteral("24:00:00:00");
const QDate timecodeEditDate(2222, 2, 2);

// The four numbers of a time written whole: "01:00:03:24", ";" or "." before the frames, or eight digits
// "01000324"; false for any other text.
bool typedTimeParts(const QString& text, int parts[4])
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{1,2})[:.;,](\\d{1,2})[:.;,](\\d{1,2})[:.;,](\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})(\\d{2})$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = separated.match(trimmed);
    if (!match.hasMatch())
        match = digits.match(trimmed);
    if (!match.hasMatch())
        return false;
    for (int i = 0; i < 4; ++i)
        parts[i] = match.captured(i + 1).toInt();
    return parts[0] < 24 && parts[1] < 60 && parts[2] < 60;
}

// A separator key the user may type between the numbers.
bool isTimeSeparator(const QString& text)
{
    return text == QLatin1String(":") || text == QLatin1String(";") || text == QLatin1String(".")
        || text == QLatin1String(",");
}

} // namespace

class TimecodeEdit::TimecodeEditPrivate
{
public:
    Media::FrameRate rate{25, 1, false};
    Mode mode = TIMECODE;
    // Digit keys typed in a row in the current section.
    int digitsTyped = 0;
    // The last key was the second digit of a section, which moved on to the next: a separator typed now
    // is the one between them and moves no further.
    bool movedOn = false;
    // The first digit typed into the frames, and the frames before it: a second digit that makes no
    // frame of the rate puts them back.
    int firstFrameDigit = 0;
    int framesBefore = 0;
    // The frames of the last entry, refused: Return commits nothing until the time is typed again.
    int refusedFrames = -1;
};

TimecodeEdit::TimecodeEdit(QWidget* parent)
    : QTimeEdit(parent)
    , d(std::make_unique<TimecodeEditPrivate>())
{
    setDisplayFormat(QStringLiteral("hh:mm:ss:zzz"));
    setDate(timecodeEditDate);
    // The minimum is never shown, so the special value text appears only where it is set by hand.
    setDateRange(QDate(1111, 1, 1), QDate(3333, 3, 3));
    connect(this, &QTimeEdit::timeChanged, this, &TimecodeEdit::onTimeChanged);
}

TimecodeEdit::~TimecodeEdit() = default;

Media::Timecode TimecodeEdit::timecode() const
{
    if (d->rate.isNull())
        return {};
    const QTime t = time();
    return Media::Timecode(t.hour(), t.minute(), t.second(), t.msec(), d->rate);
}

Media::Timecode TimecodeEdit::duration() const
{
    if (d->mode != DURATION) {
        qCWarning(Widgets::lcControls) << "Called TimecodeEdit::duration() for non DURATION mode";
        return {};
    }
    if (showsFullDay())
        return Media::Timecode(23, 59, 59, d->rate.roundedFps() - 1, d->rate);
    const Media::Timecode shown = timecode();
    if (shown.isNull() || shown.toFrameCount() == 0)
        return {};
    return shown.subtractFrames(1);
}

TimecodeEdit::Mode TimecodeEdit::mode() const
{
    return d->mode;
}

Media::FrameRate TimecodeEdit::frameRate() const
{
    return d->rate;
}

void TimecodeEdit::setMode(Mode mode)
{
    d->mode = mode;
    setSpecialValueText(mode == DURATION ? fullDayText : QString());
}

void TimecodeEdit::setMinimumWidthForTimecode(QAbstractSpinBox* box)
{
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->setMinimumWidth(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("00:00:00:00")) + 10);
}

void TimecodeEdit::setFrameRate(const Media::FrameRate& fr)
{
    if (fr == d->rate)
        return;
    const Media::Timecode old = timecode();
    setTimecode(Media::Timecode(old.hours(), old.minutes(), old.seconds(), old.frames(), fr));
}

void TimecodeEdit::setTimecode(const Media::Timecode& tc)
{
    const Media::Timecode before = timecode();
    d->rate = tc.frameRate();
    const QTime t(tc.hours(), tc.minutes(), tc.seconds(), tc.frames());
    const bool sameTime = t == time();
    if (d->mode != DURATION) {
        setTime(t);
    } else {
        // Setting the special value text again rewrites the field, also over a full day set by hand.
        setSpecialValueText(QString());
        setDate(timecodeEditDate);
        setDateRange(QDate(1111, 1, 1), QDate(3333, 3, 3));
        setTime(t);
        setSpecialValueText(fullDayText);
    }
    // The time edit tells of new times only; the same numbers at another rate are a new value too.
    if (sameTime && timecode() != before)
        emit timecodeChanged(timecode());
}

void TimecodeEdit::setDuration(const Media::Timecode& tc)
{
    if (d->mode != DURATION) {
        qCWarning(Widgets::lcControls) << "Called TimecodeEdit::setDuration() for non DURATION mode";
        return;
    }
    // No length: 00:00:00:00, keeping the rate (taking the null rate would leave the edit unusable).
    if (tc.isNull()) {
        setTimecode(Media::Timecode(d->rate));
        return;
    }
    d->rate = tc.frameRate();
    if (tc.hours() == 23 && tc.minutes() == 59 && tc.seconds() == 59 && tc.frames() == d->rate.roundedFps() - 1) {
        lineEdit()->setText(fullDayText);
        return;
    }
    setTimecode(tc.addFrames(1));
}

void TimecodeEdit::onTimeChanged(const QTime&)
{
    emit timecodeChanged(timecode());
}

bool TimecodeEdit::pasteTime(const QString& text)
{
    int parts[4] = {0, 0, 0, 0};
    if (d->rate.isNull() || !typedTimeParts(text, parts))
        return false;
    if (refusesFrames(parts[3]))
        return true;
    d->refusedFrames = -1;
    const QTime fixed = fixedTime(QTime(parts[0], parts[1], parts[2], parts[3]));
    if (!fixed.isValid())
        return false;
    setTimecode(Media::Timecode(fixed.hour(), fixed.minute(), fixed.second(), fixed.msec(), d->rate));
    return true;
}

bool TimecodeEdit::refusesFrames(int frames)
{
    if (d->rate.isNull() || d->mode != TIMECODE || wrapping() || frames < d->rate.roundedFps())
        return false;
    d->refusedFrames = frames;
    const QString hint = tr("%1 is no frame at %2 frames a second: the frames run from 00 to %3.")
                             .arg(frames, 2, 10, QLatin1Char('0'))
                             .arg(d->rate.roundedFps())
                             .arg(d->rate.roundedFps() - 1, 2, 10, QLatin1Char('0'));
    refuseEntry(hint);
    return true;
}

void TimecodeEdit::refuseEntry(const QString& hint)
{
    QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this);
    emit entryRefused(hint);
}

void TimecodeEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The Shift of a ":" comes as a key of its own: it leaves the typing as it is.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr
        || key == Qt::Key_Meta) {
        QTimeEdit::keyPressEvent(event);
        return;
    }
    const bool movedOn = d->movedOn;
    d->movedOn = false;
    if (event->matches(QKeySequence::Paste)) {
        // A whole time replaces the shown one; the time edit would insert it into the current section.
        d->digitsTyped = 0;
        if (!pasteTime(QGuiApplication::clipboard()->text()))
            qCDebug(Widgets::lcControls) << "TimecodeEdit: the pasted text holds no time";
        event->accept();
        return;
    }
    if (isTimeSeparator(event->text())) {
        d->digitsTyped = 0;
        if (!movedOn && currentSectionIndex() < 3) {
            setCurrentSectionIndex(currentSectionIndex() + 1);
            setSelectedSection(currentSection());
        }
        event->accept();
        return;
    }
    // The time edit keeps Tab while it shows its special value text: the full day could not be left.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && showsFullDay()) {
        d->digitsTyped = 0;
        QWidget::focusNextPrevChild(key == Qt::Key_Tab);
        return;
    }
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    // A digit typed over the whole time (as the field opens chosen) starts the time from its hours.
    if (digit && lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
        d->digitsTyped = 0;
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
    }
    if (digit && currentSectionIndex() == 3) {
        const int typed = key - Qt::Key_0;
        if (d->digitsTyped == 0) {
            d->firstFrameDigit = typed;
            d->framesBefore = time().msec();
        } else if (refusesFrames(d->firstFrameDigit * 10 + typed)) {
            const QTime t = time();
            setTime(QTime(t.hour(), t.minute(), t.second(), d->framesBefore));
            setSelectedSection(currentSection());
            d->digitsTyped = 0;
            event->accept();
            return;
        }
    }
    if (digit)
        d->refusedFrames = -1;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && d->refusedFrames >= 0) {
        refusesFrames(d->refusedFrames);
        event->accept();
        return;
    }
    bool backspaceOnEmpty = false;
    if (key == Qt::Key_Backspace) {
        d->digitsTyped = 0;
        backspaceOnEmpty = sectionText(currentSection()).isEmpty();
    }
    QTimeEdit::keyPressEvent(event);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        emit timecodeEdited(timecode());
    if (backspaceOnEmpty) {
        setCurrentSectionIndex(qMax(0, currentSectionIndex() - 1));
        setSelectedSection(currentSection());
    }
    if (digit) {
        // Two digits fill a section and move on.
        if (++d->digitsTyped == 2) {
            d->movedOn = currentSectionIndex() < 3;
            setCurrentSectionIndex(qMin(3, currentSectionIndex() + 1));
            setSelectedSection(currentSection());
            d->digitsTyped = 0;
        }
    } else {
        d->digitsTyped = 0;
    }
}

void TimecodeEdit::showEvent(QShowEvent* event)
{
    // A field shown again starts a new entry: nothing in it is refused yet.
    d->refusedFrames = -1;
    QTimeEdit::showEvent(event);
}

void TimecodeEdit::focusOutEvent(QFocusEvent* event)
{
    // A refused entry shows the frames it had, no time the user typed: leaving it enters nothing.
    if (event->reason() == Qt::TabFocusReason && d->refusedFrames < 0)
        emit timecodeEdited(timecode());
    QTimeEdit::focusOutEvent(event);
}

QValidator::State TimecodeEdit::validate(QString& text, int& pos) const
{
    if (d->mode == DURATION && text == fullDayText)
        return QValidator::Acceptable;
    // ";" stands before drop-frame frames in the system's texts; the field shows ":".
    text.replace(QLatin1Char(';'), QLatin1Char(':'));
    const QValidator::State state = QTimeEdit::validate(text, pos);
    if (state != QValidator::Acceptable)
        return state;
    if (text.split(QLatin1Char(':')).size() != 4)
        return QValidator::Invalid;
    fixup(text);
    return QValidator::Acceptable;
}

QTime TimecodeEdit::fixedTime(const QTime& time) const
{
    if (d->rate.isNull())
        return time;
    const int rate = d->rate.roundedFps();
    const bool dropFrame = d->mode == TIMECODE && d->rate.dropFrame();
    const int highest = rate - 1;
    int lowest = 0;
    if (dropFrame && time.minute() % 10 != 0 && time.second() == 0)
        lowest = rate == 30 ? 2 : rate == 60 ? 4 : 0;
    const bool wraps = wrapping();
    int frames = time.msec();
    if (frames == 999) // the frames stepped below 0
        frames = wraps ? highest : lowest;
    if (dropFrame && frames == 0)
        frames = lowest;
    if (frames > highest)
        frames = wraps ? lowest : highest;
    if (frames < lowest)
        frames = wraps ? highest : lowest;
    return QTime(time.hour(), time.minute(), time.second(), frames);
}

void TimecodeEdit::fixup(QString& text) const
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4 || d->rate.isNull()) {
        QTimeEdit::fixup(text);
        return;
    }
    const QTime fixed
        = fixedTime(QTime(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt()));
    if (!fixed.isValid()) {
        QTimeEdit::fixup(text);
        return;
    }
    text = QString::asprintf("%02d:%02d:%02d:%02d", fixed.hour(), fixed.minute(), fixed.second(), fixed.msec());
    const_cast<TimecodeEdit*>(this)->setTimecode(
        Media::Timecode(fixed.hour(), fixed.minute(), fixed.second(), fixed.msec(), d->rate));
}

void TimecodeEdit::stepBy(int steps)
{
    if (d->mode == DURATION) {
        const bool up = steps > 0;
        if (showsFullDay()) {
            // The full day is no time the time edit can place its sections in: the cursor tells.
            const int section = qBound(0, lineEdit()->cursorPosition() / 3, 3);
            int parts[4] = {0, 0, 0, 0};
            switch (section) {
            case 0:
                parts[0] = up ? 0 : 23;
                break;
            case 1:
            case 2:
                parts[section] = up ? 1 : 59;
                break;
            case 3:
                parts[3] = up ? 1 : d->rate.roundedFps() - 1;
                break;
            default:
                break;
            }
            setTimecode(Media::Timecode(parts[0], parts[1], parts[2], parts[3], d->rate));
            return;
        }
        if (currentSection() == HourSection && ((!up && time().hour() == 0) || (up && time().hour() == 23))) {
            lineEdit()->setText(fullDayText);
            emit timecodeChanged(timecode());
            return;
        }
    }
    // The time edit steps the frames as milliseconds, past the rate's last frame and onto dropped
    // numbers; the step is brought back within the rate before anyone hears of it.
    const QTime before = time();
    {
        const QSignalBlocker blocker(this);
        QTimeEdit::stepBy(steps);
        const QTime fixed = fixedTime(time());
        if (fixed != time())
            setTime(fixed);
    }
    if (time() != before)
        emit timeChanged(time());
}

QAbstractSpinBox::StepEnabled TimecodeEdit::stepEnabled() const
{
    if (d->mode == DURATION)
        return StepUpEnabled | StepDownEnabled;
    return QTimeEdit::stepEnabled();
}

bool TimecodeEdit::showsFullDay() const
{
    return lineEdit()->text() == fullDayText;
}
