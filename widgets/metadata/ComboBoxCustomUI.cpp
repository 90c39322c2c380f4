/*
 * Edits one value picked from a combo box. Only a pick by the user is reported, since activated is
 * not emitted when code changes the current item. Values are looked up by item data, so labels
 * change what is shown and not what is stored.
 */
#include "widgets/metadata/ComboBoxCustomUI.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/ChoiceItems.h"

#include <QtWidgets/QComboBox>

ComboBoxCustomUI::ComboBoxCustomUI(const Choices& choices, QObject* parent)
    : CustomUIWidget(new QComboBox, parent)
    , m_combo(static_cast<QComboBox*>(widget()))
{
    Widgets::addChoiceItems(m_combo, choices);
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &CustomUIWidget::valueChanged);
}

QVariant ComboBoxCustomUI::value() const
{
    // Without a current item the data is invalid and becomes an empty text, so an invalid result
    // means that the widget is gone.
    return widget() ? QVariant(m_combo->currentData().toString()) : QVariant();
}

void ComboBoxCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    qCDebug(Widgets::lcEditors) << "set value:" << value;
    // The search stops at the first match, so of two equal values the earlier item wins; a
    // remaining -1 clears the selection.
    int found = -1;
    for (int index = 0; index < m_combo->count() && found < 0; ++index) {
        if (m_combo->itemData(index) == value)
            found = index;
    }
    // No value (no asset shown, or a field never set) selects nothing and is no fault.
    if (found < 0 && value.isValid())
        qCWarning(Widgets::lcEditors) << "combobox widget: couldn't find value" << value;
    m_combo->setCurrentIndex(found);
}

void ComboBoxCustomUI::setDefaults(const QStringList& values, const QStringList& labels)
{
    // The selection goes with the old items, so a value that is to be shown has to be set again
    // after this.
    if (widget())
        Widgets::replaceChoiceItems(m_combo, values, labels);
}

QStringList ComboBoxCustomUI::defaults() const
{
    QStringList values;
    if (widget()) {
        for (int index = 0; index < m_combo->count(); ++index)
            values.append(m_combo->itemData(index).toString());
    }
    return values;
}

QVariant ComboBoxCustomUI::displayValue() const
{
    return widget() ? QVariant(m_combo->currentText()) : QVariant();
}
