/*
 * Adds nothing to CommittingTextEdit, not even a handler for focus loss.
 */
#include "widgets/text/YetAnotherWrappingTextEdit.h"

YetAnotherWrappingTextEdit::YetAnotherWrappingTextEdit(QWidget* parent)
    : CommittingTextEdit(parent)
{}

YetAnotherWrappingTextEdit::~YetAnotherWrappingTextEdit() = default;
