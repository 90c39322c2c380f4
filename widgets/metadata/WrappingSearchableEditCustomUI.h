#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class YetAnotherSearchableTextEdit;

// A text of several lines in a wrapping text edit with a find bar, trimmed unless turned off.
class WrappingSearchableEditCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit WrappingSearchableEditCustomUI(QObject* parent = nullptr);

    // The plain text.
    QVariant value() const override;
    // Shown as plain text.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QString; }
    void setTrimmed(bool trimmed) override;

private:
    YetAnotherSearchableTextEdit* m_edit;
    bool m_trimmed = true;
};
