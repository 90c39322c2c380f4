/*
 * Edits a span of days, months or years, carried as a date that lies that far after a fixed
 * origin. value() adds the count to the origin in the chosen unit, and setValue() reads the count
 * back from the date's parts. Both must agree on the origin and on the unit indexes.
 */
#include "widgets/metadata/RelativeDateCustomUI.h"

#include "widgets/metadata/RelativeDateEdit.h"

#include <QtCore/QDate>
#include <QtCore/QSignalBlocker>

namespace {

const QDate relativeDateOrigin(1900, 1, 1);

} // namespace

RelativeDateCustomUI::RelativeDateCustomUI(QObject* parent)
    : CustomUIWidget(new RelativeDateEdit, parent)
    , m_edit(static_cast<RelativeDateEdit*>(widget()))
{
    connect(m_edit, &CountUnitEdit::valueChanged, this, &CustomUIWidget::valueChanged);
}

QVariant RelativeDateCustomUI::value() const
{
    if (!widget())
        return QVariant();
    const int count = m_edit->count();
    // Indexes 0, 1 and 2 are days, months and years, as setValue() selects them. A count of 3
    // gives 1900-01-04, 1900-04-01 or 1903-01-01; with no known unit the date is invalid.
    switch (m_edit->unitIndex()) {
    case 0:
        return relativeDateOrigin.addDays(count);
    case 1:
        return relativeDateOrigin.addMonths(count);
    case 2:
        return relativeDateOrigin.addYears(count);
    default:
        return QDate();
    }
}

void RelativeDateCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    const QDate date = value.toDate();
    // A value that is no date leaves the shown span as it was.
    if (!date.isValid())
        return;
    // Keeps the filling from being reported as a user's edit.
    const QSignalBlocker blocker(m_edit);
    const int day = date.day();
    const int month = date.month();
    // A span of years up to a century; the century itself carries nothing.
    const int years = date.year() % 100;
    // Day and month count from 1, so one is taken off: 1900-01-08 shows as 7 days. The origin
    // itself would leave every part at zero and is shown as 1 day.
    const int days = date == relativeDateOrigin ? 1 : day - 1;
    if (days > 0) {
        m_edit->setCount(days);
        m_edit->setUnitIndex(0);
    }
    if (month - 1 > 0) {
        m_edit->setCount(month - 1);
        m_edit->setUnitIndex(1);
    }
    if (years > 0) {
        m_edit->setCount(years);
        m_edit->setUnitIndex(2);
    }
}
