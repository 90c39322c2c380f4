#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class CheckListComboBox;

// Several values of a list, ticked in a check-list combo. Made for a multiple-choice text field (code
// 10), one ticked value is reported as a text; otherwise, and for string lists (code 11), as a list.
class CheckListComboBoxCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit CheckListComboBoxCustomUI(const Choices& choices, int madeFor, QObject* parent = nullptr);

    QVariant value() const override;
    // Takes a string list, a list (its elements as texts) or one text; anything else unticks all.
    void setValue(const QVariant& value) override;
    void setDefaults(const QStringList& values, const QStringList& labels) override;
    // The ticked items' texts, in the form value() gives.
    QVariant displayValue() const override;
    int type() const override { return QMetaType::QStringList; }

private:
    QVariant reported(const QStringList& texts) const;

    CheckListComboBox* m_combo;
    int m_madeFor;
};
