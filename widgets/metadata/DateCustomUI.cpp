/*
 * Edits a date in a calendar edit and keeps its own copy of the value beside it. User changes
 * reach the copy through onDateChanged(), while setValue() writes copy and edit separately, so the
 * two can differ: the edit must show some date, the copy may be invalid. A finished edit is
 * reported through the base class's valueChanged().
 */
#include "widgets/metadata/DateCustomUI.h"

#include "widgets/metadata/DateTimeFormats.h"
#include "widgets/metadata/DateTyping.h"

#include <QtWidgets/QDateEdit>

DateCustomUI::DateCustomUI(QObject* parent)
    : CustomUIWidget(new QDateEdit, parent)
    , m_edit(static_cast<QDateEdit*>(widget()))
{
    Widgets::showFourDigitYears(m_edit);
    // A date is typed into its parts or picked from the calendar, not only stepped with the arrows.
    m_edit->setCalendarPopup(true);
    // Its event filter sees Return and focus loss before the edit does, so a date typed as a whole
    // is taken over before editingFinished goes out.
    DateTyping::install(m_edit);
    connect(m_edit, &QDateEdit::dateChanged, this, &DateCustomUI::onDateChanged);
    connect(m_edit, &QDateEdit::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant DateCustomUI::value() const
{
    // Read from the copy, not the edit, so it still answers once the widget is gone.
    return m_date;
}

void DateCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    const bool none = Widgets::isNoValue(value);
    QDate date = none ? QDate() : value.toDate();
    if (!date.isValid() && none)
        date = QDate::currentDate();
    m_date = date;
    // Disconnected while the edit is filled, or the slot would copy the shown date back: for the
    // text "abc" the edit shows today and m_date must stay invalid.
    disconnect(m_edit, &QDateEdit::dateChanged, this, &DateCustomUI::onDateChanged);
    m_edit->setDate(date.isValid() ? date : QDate::currentDate());
    connect(m_edit, &QDateEdit::dateChanged, this, &DateCustomUI::onDateChanged);
}

void DateCustomUI::onDateChanged()
{
    m_date = m_edit->date();
}
