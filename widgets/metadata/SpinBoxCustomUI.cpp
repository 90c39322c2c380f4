#include "widgets/metadata/SpinBoxCustomUI.h"

#include <QtWidgets/QSpinBox>

#include <limits>

SpinBoxCustomUI::SpinBoxCustomUI(QObject* parent)
    : CustomUIWidget(new QSpinBox, parent)
    , m_box(static_cast<QSpinBox*>(widget()))
{
    m_box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(m_box, &QSpinBox::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant SpinBoxCustomUI::value() const
{
    return widget() ? QVariant(m_box->value()) : QVariant();
}

void SpinBoxCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    // A 64-bit field's value out of the box's range shows its nearest end rather than its low bits.
    const qint64 number = value.toLongLong();
    m_box->setValue(int(qBound<qint64>(std::numeric_limits<int>::min(), number, std::numeric_limits<int>::max())));
}
