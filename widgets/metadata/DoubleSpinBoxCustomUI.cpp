/*
 * Edits a double in a spin box that holds the value itself; once the box is gone, reading gives an
 * invalid QVariant and setting does nothing.
 */
#include "widgets/metadata/DoubleSpinBoxCustomUI.h"

#include <QtWidgets/QDoubleSpinBox>

#include <limits>

DoubleSpinBoxCustomUI::DoubleSpinBoxCustomUI(QObject* parent)
    : CustomUIWidget(new QDoubleSpinBox, parent)
    , m_box(static_cast<QDoubleSpinBox*>(widget()))
{
    // Without this the box keeps Qt's default range of 0 to 99.99 and clamps what is set.
    m_box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(m_box, &QDoubleSpinBox::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant DoubleSpinBoxCustomUI::value() const
{
    return widget() ? QVariant(m_box->value()) : QVariant();
}

void DoubleSpinBoxCustomUI::setValue(const QVariant& value)
{
    if (widget())
        m_box->setValue(value.toDouble());
}
