#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QCheckBox;

// A boolean as a check box. Unlike the other kinds it reports every change of the box, setValue's too.
class CheckBoxCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit CheckBoxCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::Bool; }

private:
    QCheckBox* m_box;
};
