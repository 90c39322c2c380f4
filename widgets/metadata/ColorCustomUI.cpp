/*
 * Edits a colour through a button whose finished edits are passed on as changes. The button starts
 * out green until a value is set.
 */
#include "widgets/metadata/ColorCustomUI.h"

#include "widgets/colour/ColorButton.h"

#include <QtGui/QColor>

ColorCustomUI::ColorCustomUI(QObject* parent)
    : CustomUIWidget(new ColorButton, parent)
    , m_button(static_cast<ColorButton*>(widget()))
{
    // Set before the signal is connected, so nothing this call emits can count as an edit.
    m_button->setColor(QColor(Qt::green));
    connect(m_button, &ColorButton::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant ColorCustomUI::value() const
{
    // The shown colour, not the palette cell: a stored colour outside the palette stays the value.
    return widget() ? QVariant(m_button->shownColor()) : QVariant();
}

void ColorCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    m_button->setColor(value.value<QColor>());
}

void ColorCustomUI::setColors(const QVariantList& colours)
{
    if (!widget())
        return;
    QList<QColor> offered;
    for (const QVariant& element : colours) {
        // An element that does not convert gives an invalid colour and is left out, so red, an
        // empty variant and blue offer red and blue.
        const QColor colour = element.value<QColor>();
        if (colour.isValid())
            offered.append(colour);
    }
    m_button->setColors(offered);
}
