#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class FileSizeEdit;

// A byte count as a count of B, KB, ... PB.
class FileSizeCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit FileSizeCustomUI(QObject* parent = nullptr);

    // Count times unit as an unsigned 64-bit number; counts beyond it give the largest one.
    QVariant value() const override;
    // Shows the count of the largest unit that divides the bytes exactly; a negative count or a value
    // that is no number shows as no bytes.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::Int; }

private:
    FileSizeEdit* m_edit;
};
