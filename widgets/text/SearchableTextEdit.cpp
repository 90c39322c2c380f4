#include "widgets/text/SearchableTextEdit.h"

#include "widgets/text/WrappingTextEdit.h"

SearchableTextEdit::SearchableTextEdit(QWidget* parent)
    : SearchableTextEdit(new WrappingTextEdit, parent)
{}

SearchableTextEdit::SearchableTextEdit(WrappingTextEdit* field, QWidget* parent)
    : SearchableTextEditBase(field, false, parent)
    , m_field(field)
{}

SearchableTextEdit::~SearchableTextEdit() = default;
