/*
 * Lets several values be ticked in a combo's popup and reports them when the popup closes, not at
 * each tick. Values go in and out as texts, and the kind of field the editor was made for decides
 * whether a single ticked value comes out as a bare text or as a list.
 */
#include "widgets/metadata/CheckListComboBoxCustomUI.h"

#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/ChoiceItems.h"
#include "widgets/views/CheckListComboBox.h"

CheckListComboBoxCustomUI::CheckListComboBoxCustomUI(const Choices& choices, int madeFor, QObject* parent)
    : CustomUIWidget(new CheckListComboBox, parent)
    , m_combo(static_cast<CheckListComboBox*>(widget()))
    , m_madeFor(madeFor)
{
    Widgets::addChoiceItems(m_combo, choices);
    connect(m_combo, &CheckListComboBox::popupClosed, this, &CustomUIWidget::valueChanged);
}

QVariant CheckListComboBoxCustomUI::reported(const QStringList& texts) const
{
    // For a text field one tick gives "a", while no tick or two ticks still give a list, so
    // callers have to cope with both forms.
    if (m_madeFor == QMetaType::QString && texts.size() == 1)
        return texts.first();
    return texts;
}

QVariant CheckListComboBoxCustomUI::value() const
{
    return widget() ? reported(m_combo->checkedValues()) : QVariant();
}

void CheckListComboBoxCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    QStringList checked;
    switch (value.userType()) {
    case QMetaType::QStringList:
        checked = value.toStringList();
        break;
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList())
            checked.append(element.toString());
        break;
    case QMetaType::QString:
        checked.append(value.toString());
        break;
    default:
        break;
    }
    qCDebug(Widgets::lcEditors) << "Set editor data:" << checked;
    // The comparison minds the order: the same ticks listed in another order are applied again.
    if (checked != m_combo->checkedValues())
        m_combo->setCheckedItems(checked);
}

void CheckListComboBoxCustomUI::setDefaults(const QStringList& values, const QStringList& labels)
{
    if (!widget())
        return;
    qCDebug(Widgets::lcEditors) << "ComboBox::setDefaults" << values << labels;
    // Swapping the items must not pass for a user's choice, so the signal is cut off meanwhile;
    // unless it is connected again afterwards, later edits go unreported.
    disconnect(m_combo, &CheckListComboBox::popupClosed, this, &CustomUIWidget::valueChanged);
    Widgets::replaceChoiceItems(m_combo, values, labels);
    connect(m_combo, &CheckListComboBox::popupClosed, this, &CustomUIWidget::valueChanged);
}

QVariant CheckListComboBoxCustomUI::displayValue() const
{
    return widget() ? reported(m_combo->checkedItems()) : QVariant();
}
