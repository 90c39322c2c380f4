#pragma once

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

class QComboBox;
class QSpinBox;

// A count beside a unit chosen from a combo, the common form of the file-size and span editors. An
// edit of the count or a chosen unit is reported; setting either from code is not.
class CountUnitEdit : public QWidget
{
    Q_OBJECT

public:
    QSpinBox* spinBox() const { return m_count; }
    QComboBox* unitBox() const { return m_unit; }
    int count() const;
    void setCount(int count);
    // The index of the current unit, -1 for none.
    int unitIndex() const;
    void setUnitIndex(int index);

signals:
    void valueChanged();

protected:
    CountUnitEdit(int minimum, int maximum, QWidget* parent);
    void addUnit(const QString& text, const QVariant& data = QVariant());

private:
    QSpinBox* m_count;
    QComboBox* m_unit;
};
