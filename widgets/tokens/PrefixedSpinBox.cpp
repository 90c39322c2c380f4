/*
 * Pads the number in QSpinBox's own text hook, so 7 with three digits reads 007 and longer numbers
 * keep all their digits.
 */
#include "widgets/tokens/PrefixedSpinBox.h"

#include <QtWidgets/QLineEdit>

PrefixedSpinBox::PrefixedSpinBox(QWidget* parent)
    : QSpinBox(parent)
{}

void PrefixedSpinBox::setDigitCount(int digits)
{
    m_digits = digits;
    lineEdit()->setText(textFromValue(value()));
}

QString PrefixedSpinBox::textFromValue(int value) const
{
    if (m_digits <= 0)
        return QSpinBox::textFromValue(value);
    return QStringLiteral("%1").arg(value, m_digits, 10, QLatin1Char('0'));
}
