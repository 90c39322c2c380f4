/*
 * Edits a boolean in a check box, passing each toggle on as a change and giving an invalid value
 * once the box is gone.
 */
#include "widgets/metadata/CheckBoxCustomUI.h"

#include <QtWidgets/QCheckBox>

CheckBoxCustomUI::CheckBoxCustomUI(QObject* parent)
    : CustomUIWidget(new QCheckBox, parent)
    , m_box(static_cast<QCheckBox*>(widget()))
{
    connect(m_box, &QCheckBox::toggled, this, &CustomUIWidget::valueChanged);
}

QVariant CheckBoxCustomUI::value() const
{
    return widget() ? QVariant(m_box->isChecked()) : QVariant();
}

void CheckBoxCustomUI::setValue(const QVariant& value)
{
    if (widget())
        m_box->setChecked(value.toBool());
}
