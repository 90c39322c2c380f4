#pragma once

#include "widgets/text/SearchableTextEditBase.h"

class WrappingTextEdit;

// The editor of a long text row of the asset metadata table: a WrappingTextEdit with a find bar. Its
// owner commits on the text field's editingFinished(). Hiding the find bar leaves the marks.
class SearchableTextEdit : public SearchableTextEditBase
{
    Q_OBJECT

public:
    explicit SearchableTextEdit(QWidget* parent = nullptr);
    ~SearchableTextEdit() override;

    WrappingTextEdit* textEdit() const { return m_field; }

private:
    SearchableTextEdit(WrappingTextEdit* field, QWidget* parent);

    WrappingTextEdit* m_field;
};
