#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class WrappingTextEdit;

// A text of several lines in a wrapping text edit, trimmed unless turned off.
class WrappingEditCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit WrappingEditCustomUI(QObject* parent = nullptr);

    // The plain text.
    QVariant value() const override;
    // Shown as plain text.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QString; }
    void setTrimmed(bool trimmed) override;

private:
    WrappingTextEdit* m_edit;
    bool m_trimmed = true;
};
