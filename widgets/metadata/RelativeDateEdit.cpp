/*
 * Builds a count editor from 1 to 100 whose units are added in index order.
 */
#include "widgets/metadata/RelativeDateEdit.h"

RelativeDateEdit::RelativeDateEdit(QWidget* parent)
    : CountUnitEdit(1, 100, parent)
{
    addUnit(tr("Days"));
    addUnit(tr("Months"));
    addUnit(tr("Years"));
}
