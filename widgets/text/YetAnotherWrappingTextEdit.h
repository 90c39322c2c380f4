#pragma once

#include "widgets/text/CommittingTextEdit.h"

// The wrapping text field of the searchable edit: commits only on Return or Enter, never on focus loss.
class YetAnotherWrappingTextEdit : public CommittingTextEdit
{
    Q_OBJECT

public:
    explicit YetAnotherWrappingTextEdit(QWidget* parent = nullptr);
    ~YetAnotherWrappingTextEdit() override;
};
