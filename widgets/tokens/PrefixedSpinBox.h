#pragma once

#include <QtWidgets/QSpinBox>

// A spin box that shows its value padded with leading zeros to a digit count.
class PrefixedSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit PrefixedSpinBox(QWidget* parent = nullptr);

    int digitCount() const { return m_digits; }
    // Shows the value again with the new count; 0 or less shows it plainly.
    void setDigitCount(int digits);

protected:
    QString textFromValue(int value) const override;

private:
    int m_digits = 0;
};
