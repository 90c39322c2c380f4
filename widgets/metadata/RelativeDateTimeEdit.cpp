/*
 * Sets up a count from 1 to 100, with units added in the order that
 * RelativeDateTimeCustomUI::value() switches on.
 */
#include "widgets/metadata/RelativeDateTimeEdit.h"

RelativeDateTimeEdit::RelativeDateTimeEdit(QWidget* parent)
    : CountUnitEdit(1, 100, parent)
{
    addUnit(tr("Hours"));
    addUnit(tr("Minutes"));
    addUnit(tr("Seconds"));
}
