#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QSpinBox;

// An integer over the whole int range.
class SpinBoxCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit SpinBoxCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    // A value that is no integer shows 0, one beyond the int range the nearest end of it.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::Int; }

private:
    QSpinBox* m_box;
};
