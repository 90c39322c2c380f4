#include "widgets/time/TimecodeEdit.h"

#include "widgets/WidgetsLogging.h"

#include <QtCore/QSignalBlocker>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

namespace {

const QString fullDayText = QStringLiteral("24:00:00:00");
const QDate timecodeEditDate(2222, 2, 2);

} // namespace

TimecodeEdit::TimecodeEdit(QWidget* parent)
    : QTimeEdit(parent)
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
    if (m_rate.isNull())
        return {};
    const QTime t = time();
    return Media::Timecode(t.hour(), t.minute(), t.second(), t.msec(), m_rate);
}

Media::Timecode TimecodeEdit::duration() const
{
    if (m_mode != DURATION) {
        qCWarning(Widgets::lcControls) << "Called TimecodeEdit::duration() for non DURATION mode";
        return {};
    }
    if (showsFullDay())
        return Media::Timecode(23, 59, 59, m_rate.roundedFps() - 1, m_rate);
    const Media::Timecode shown = timecode();
    if (shown.isNull() || shown.toFrameCount() == 0)
        return {};
    return shown.subtractFrames(1);
}

void TimecodeEdit::setMode(Mode mode)
{
    m_mode = mode;
    setSpecialValueText(mode == DURATION ? fullDayText : QString());
}

void TimecodeEdit::setMinimumWidthForTimecode(QAbstractSpinBox* box)
{
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->setMinimumWidth(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("00:00:00:00")) + 10);
}

void TimecodeEdit::setFrameRate(const Media::FrameRate& fr)
{
    if (fr == m_rate)
        return;
    const Media::Timecode old = timecode();
    setTimecode(Media::Timecode(old.hours(), old.minutes(), old.seconds(), old.frames(), fr));
}

void TimecodeEdit::setTimecode(const Media::Timecode& tc)
{
    const Media::Timecode before = timecode();
    m_rate = tc.frameRate();
    const QTime t(tc.hours(), tc.minutes(), tc.seconds(), tc.frames());
    const bool sameTime = t == time();
    if (m_mode != DURATION) {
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
    if (m_mode != DURATION) {
        qCWarning(Widgets::lcControls) << "Called TimecodeEdit::setDuration() for non DURATION mode";
        return;
    }
    // No length: 00:00:00:00, keeping the rate (taking the null rate would leave the edit unusable).
    if (tc.isNull()) {
        setTimecode(Media::Timecode(m_rate));
        return;
    }
    m_rate = tc.frameRate();
    if (tc.hours() == 23 && tc.minutes() == 59 && tc.seconds() == 59 && tc.frames() == m_rate.roundedFps() - 1) {
        lineEdit()->setText(fullDayText);
        return;
    }
    setTimecode(tc.addFrames(1));
}

void TimecodeEdit::onTimeChanged(const QTime&)
{
    emit timecodeChanged(timecode());
}

void TimecodeEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The time edit keeps Tab while it shows its special value text: the full day could not be left.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && showsFullDay()) {
        m_digitsTyped = 0;
        QWidget::focusNextPrevChild(key == Qt::Key_Tab);
        return;
    }
    bool backspaceOnEmpty = false;
    if (key == Qt::Key_Backspace) {
        m_digitsTyped = 0;
        backspaceOnEmpty = sectionText(currentSection()).isEmpty();
    }
    QTimeEdit::keyPressEvent(event);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        emit timecodeEdited(timecode());
    if (backspaceOnEmpty) {
        setCurrentSectionIndex(qMax(0, currentSectionIndex() - 1));
        setSelectedSection(currentSection());
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Two digits fill a section and move on.
        if (++m_digitsTyped == 2) {
            setCurrentSectionIndex(qMin(3, currentSectionIndex() + 1));
            setSelectedSection(currentSection());
            m_digitsTyped = 0;
        }
    } else {
        m_digitsTyped = 0;
    }
}

void TimecodeEdit::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason)
        emit timecodeEdited(timecode());
    QTimeEdit::focusOutEvent(event);
}

QValidator::State TimecodeEdit::validate(QString& text, int& pos) const
{
    if (m_mode == DURATION && text == fullDayText)
        return QValidator::Acceptable;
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
    if (m_rate.isNull())
        return time;
    const int rate = m_rate.roundedFps();
    const bool dropFrame = m_mode == TIMECODE && m_rate.dropFrame();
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
    if (parts.size() != 4 || m_rate.isNull()) {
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
        Media::Timecode(fixed.hour(), fixed.minute(), fixed.second(), fixed.msec(), m_rate));
}

void TimecodeEdit::stepBy(int steps)
{
    if (m_mode == DURATION) {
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
                parts[3] = up ? 1 : m_rate.roundedFps() - 1;
                break;
            default:
                break;
            }
            setTimecode(Media::Timecode(parts[0], parts[1], parts[2], parts[3], m_rate));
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
    if (m_mode == DURATION)
        return StepUpEnabled | StepDownEnabled;
    return QTimeEdit::stepEnabled();
}

bool TimecodeEdit::showsFullDay() const
{
    return lineEdit()->text() == fullDayText;
}
