#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QComboBox;

// One value of a list, chosen in a combo box whose items carry the values as their data.
class ComboBoxCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit ComboBoxCustomUI(const Choices& choices = {}, QObject* parent = nullptr);

    // The current item's value; an empty text when none is current.
    QVariant value() const override;
    // Chooses the first item whose value equals it exactly; none (with a warning) when no item has it.
    void setValue(const QVariant& value) override;
    // Replaces the items: each value shown by the label of its index, or by itself.
    void setDefaults(const QStringList& values, const QStringList& labels) override;
    QStringList defaults() const override;
    // The current item's text.
    QVariant displayValue() const override;
    int type() const override { return QMetaType::QStringList; }

private:
    QComboBox* m_combo;
};
