/*
 * Offers binary units, each 1024 times the one before, with 64-bit data since TB and PB exceed 32
 * bits.
 */
#include "widgets/metadata/FileSizeEdit.h"

FileSizeEdit::FileSizeEdit(QWidget* parent)
    : CountUnitEdit(1, 10000000, parent)
{
    addUnit(tr("B"), Q_UINT64_C(1));
    addUnit(tr("KB"), Q_UINT64_C(1024));
    addUnit(tr("MB"), Q_UINT64_C(1048576));
    addUnit(tr("GB"), Q_UINT64_C(1073741824));
    addUnit(tr("TB"), Q_UINT64_C(1099511627776));
    addUnit(tr("PB"), Q_UINT64_C(1125899906842624));
}
