/*
 * Builds the text field before the base class, which lays it out, and keeps a typed pointer to it
 * for the signal and the focus.
 */
#include "widgets/text/YetAnotherSearchableTextEdit.h"

#include "widgets/text/YetAnotherWrappingTextEdit.h"

#include <QtGui/QFocusEvent>

YetAnotherSearchableTextEdit::YetAnotherSearchableTextEdit(QWidget* parent)
    : YetAnotherSearchableTextEdit(new YetAnotherWrappingTextEdit, parent)
{}

YetAnotherSearchableTextEdit::YetAnotherSearchableTextEdit(YetAnotherWrappingTextEdit* field, QWidget* parent)
    : SearchableTextEditBase(field, true, parent)
    , m_field(field)
{
    connect(m_field, &YetAnotherWrappingTextEdit::editingFinished, this,
            &YetAnotherSearchableTextEdit::editingFinished);
}

YetAnotherSearchableTextEdit::~YetAnotherSearchableTextEdit() = default;

void YetAnotherSearchableTextEdit::focusInEvent(QFocusEvent* event)
{
    SearchableTextEditBase::focusInEvent(event);
    // Passing the reason on lets the field tell a Tab from a click.
    m_field->setFocus(event->reason());
}
