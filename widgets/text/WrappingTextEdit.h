#pragma once

#include "widgets/text/CommittingTextEdit.h"

// The editor of long text values in tables and custom metadata: commits on Return or Enter, and when it
// loses the focus with a text that differs (after trimming) from the committed one.
class WrappingTextEdit : public CommittingTextEdit
{
    Q_OBJECT

public:
    explicit WrappingTextEdit(QWidget* parent = nullptr);
    ~WrappingTextEdit() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
};
