#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QDoubleSpinBox;

// A double over the int range.
class DoubleSpinBoxCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit DoubleSpinBoxCustomUI(QObject* parent = nullptr);

    QVariant value() const override;
    // A value that is no number shows 0.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::Double; }

private:
    QDoubleSpinBox* m_box;
};
