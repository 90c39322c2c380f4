/*
 * Maps a count and a unit onto one place of a QTime and back. value() builds the time from the
 * edit, and setValue() picks the place that is filled and moves both count and unit to it.
 */
#include "widgets/metadata/RelativeDateTimeCustomUI.h"

#include "widgets/metadata/RelativeDateTimeEdit.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTime>

RelativeDateTimeCustomUI::RelativeDateTimeCustomUI(QObject* parent)
    : CustomUIWidget(new RelativeDateTimeEdit, parent)
    , m_edit(static_cast<RelativeDateTimeEdit*>(widget()))
{
    connect(m_edit, &CountUnitEdit::valueChanged, this, &CustomUIWidget::valueChanged);
}

QVariant RelativeDateTimeCustomUI::value() const
{
    // Both accessors check widget() first, because m_edit points to that same widget.
    if (!widget())
        return QVariant();
    const int count = m_edit->count();
    switch (m_edit->unitIndex()) {
    case 0:
        return QTime(count, 0, 0);
    case 1:
        return QTime(0, count, 0);
    case 2:
        return QTime(0, 0, count);
    default:
        return QTime();
    }
}

void RelativeDateTimeCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    const QTime time = value.toTime();
    // Keeps the edit's valueChanged, which the constructor forwards, from firing for a value set
    // by code.
    const QSignalBlocker blocker(m_edit);
    int hours = time.hour();
    const int minutes = time.minute();
    const int seconds = time.second();
    // Midnight holds no count and becomes 1 hour. An invalid time has -1 in each place, so it
    // passes all the tests below and leaves the edit alone.
    if (hours == 0 && minutes == 0 && seconds == 0)
        hours = 1;
    if (hours > 0) {
        m_edit->setCount(hours);
        m_edit->setUnitIndex(0);
    }
    // The last place above zero wins: 02:30:00 ends as 30 minutes.
    if (minutes > 0) {
        m_edit->setCount(minutes);
        m_edit->setUnitIndex(1);
    }
    if (seconds > 0) {
        m_edit->setCount(seconds);
        m_edit->setUnitIndex(2);
    }
}
