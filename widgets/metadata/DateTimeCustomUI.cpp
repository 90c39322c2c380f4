/*
 * Edits a date and time in a calendar edit, with the value held in m_dateTime rather than read
 * from the edit. setValue() fills both and onDateTimeChanged() carries later changes from the edit
 * into the member. The end of an edit, not each step of it, is passed on as valueChanged().
 */
#include "widgets/metadata/DateTimeCustomUI.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/DateTimeFormats.h"
#include "widgets/metadata/DateTyping.h"

#include <QtWidgets/QDateTimeEdit>

DateTimeCustomUI::DateTimeCustomUI(QObject* parent)
    : CustomUIWidget(new QDateTimeEdit, parent)
    , m_edit(static_cast<QDateTimeEdit*>(widget()))
{
    Widgets::showFourDigitYears(m_edit);
    // A date is typed into its parts or picked from the calendar, not only stepped with the arrows.
    m_edit->setCalendarPopup(true);
    DateTyping::install(m_edit);
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimeCustomUI::onDateTimeChanged);
    connect(m_edit, &QDateTimeEdit::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant DateTimeCustomUI::value() const
{
    // The guard serves the log line, since m_edit dangles after the widget is destroyed. The
    // logged date-time is the shown one and can differ from the returned one, as when the member
    // is invalid.
    if (widget())
        qCDebug(Widgets::lcEditors) << "edit:" << m_edit->dateTime();
    return m_dateTime;
}

void DateTimeCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    // An empty text counts as no value and becomes the current moment; a text such as "abc" does
    // not, and stays invalid in m_dateTime.
    const bool none = Widgets::isNoValue(value);
    QDateTime dateTime = none ? QDateTime() : value.toDateTime();
    if (!dateTime.isValid() && none)
        dateTime = QDateTime::currentDateTime();
    m_dateTime = dateTime;
    // The slot is detached so that the current moment, shown in place of an invalid value, is not
    // stored as if it had been chosen.
    disconnect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimeCustomUI::onDateTimeChanged);
    m_edit->setDateTime(dateTime.isValid() ? dateTime : QDateTime::currentDateTime());
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimeCustomUI::onDateTimeChanged);
}

void DateTimeCustomUI::onDateTimeChanged()
{
    m_dateTime = m_edit->dateTime();
}
