/*
 * Puts a spin box and a combo side by side and merges their edits into one signal. Subclasses
 * supply the units, and focus given to the pair lands on the count.
 */
#include "widgets/metadata/CountUnitEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpinBox>

CountUnitEdit::CountUnitEdit(int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_count(new QSpinBox(this))
    , m_unit(new QComboBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_count->setRange(minimum, maximum);
    layout->addWidget(m_count);
    layout->addWidget(m_unit);
    setFocusProxy(m_count);
    // Neither this signal nor activated is emitted by setValue() or setCurrentIndex(), which keeps
    // the setters below silent.
    connect(m_count, &QSpinBox::editingFinished, this, &CountUnitEdit::valueChanged);
    connect(m_unit, QOverload<int>::of(&QComboBox::activated), this, &CountUnitEdit::valueChanged);
}

int CountUnitEdit::count() const
{
    return m_count->value();
}

void CountUnitEdit::setCount(int count)
{
    // The spin box clamps to the constructor's range: with 0 to 100, a count of 150 becomes 100.
    m_count->setValue(count);
}

int CountUnitEdit::unitIndex() const
{
    return m_unit->currentIndex();
}

void CountUnitEdit::setUnitIndex(int index)
{
    m_unit->setCurrentIndex(index);
}

void CountUnitEdit::addUnit(const QString& text, const QVariant& data)
{
    m_unit->addItem(text, data);
}
