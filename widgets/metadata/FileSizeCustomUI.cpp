/*
 * Edits a byte count as a count and a unit. value() multiplies the two, and setValue() splits the
 * bytes and selects the unit by the byte size stored as its item data. Edits are passed on as
 * valueChanged(); filling the editor is not.
 */
#include "widgets/metadata/FileSizeCustomUI.h"

#include "core/text/FileSizeText.h"
#include "widgets/metadata/FileSizeEdit.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSpinBox>

#include <limits>

FileSizeCustomUI::FileSizeCustomUI(QObject* parent)
    : CustomUIWidget(new FileSizeEdit, parent)
    , m_edit(static_cast<FileSizeEdit*>(widget()))
{
    connect(m_edit, &CountUnitEdit::valueChanged, this, &CustomUIWidget::valueChanged);
}

QVariant FileSizeCustomUI::value() const
{
    if (!widget())
        return QVariant();
    // Negative counts are raised to 0 before the cast, which would turn -1 into a huge unsigned
    // number.
    const quint64 count = quint64(qMax(m_edit->count(), 0));
    // Dividing the limit by the unit tests for overflow without overflowing. For PB the quotient
    // is 16383, so 16384 PB, exactly 2^64, gives the largest number.
    const quint64 unit = m_edit->unitBox()->currentData().toULongLong();
    // Ten million petabytes is more than 64 bits hold: the largest count stands for it.
    if (unit != 0 && count > std::numeric_limits<quint64>::max() / unit)
        return std::numeric_limits<quint64>::max();
    return count * unit;
}

void FileSizeCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    bool isNumber = false;
    const qint64 bytes = value.toLongLong(&isNumber);
    // 2048 bytes split into 2 and the KB unit; 1536 is no multiple of 1024 and stays 1536 B.
    const QPair<quint64, quint64> split = splitByteSize(isNumber && bytes > 0 ? quint64(bytes) : 0);
    const QSignalBlocker blocker(m_edit);
    const quint64 largestCount = quint64(m_edit->spinBox()->maximum());
    // Capped before narrowing to int: 5000000001 bytes fit no larger unit, and that count is
    // beyond an int.
    m_edit->setCount(int(qMin(split.first, largestCount)));
    m_edit->setUnitIndex(m_edit->unitBox()->findData(split.second));
}
