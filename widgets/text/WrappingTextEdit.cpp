/*
 * Lets the base class handle the focus loss first, then commits through commit(true).
 */
#include "widgets/text/WrappingTextEdit.h"

WrappingTextEdit::WrappingTextEdit(QWidget* parent)
    : CommittingTextEdit(parent)
{}

WrappingTextEdit::~WrappingTextEdit() = default;

void WrappingTextEdit::focusOutEvent(QFocusEvent* event)
{
    CommittingTextEdit::focusOutEvent(event);
    commit(true);
}
