#pragma once

#include "widgets/text/SearchableTextEditBase.h"

class YetAnotherWrappingTextEdit;

// The editor of wrapping text fields of custom metadata: a YetAnotherWrappingTextEdit with a find bar.
// It passes the focus it gets on to the text field, announces the field's commits as its own
// editingFinished(), and hiding the find bar clears the marks.
class YetAnotherSearchableTextEdit : public SearchableTextEditBase
{
    Q_OBJECT

public:
    explicit YetAnotherSearchableTextEdit(QWidget* parent = nullptr);
    ~YetAnotherSearchableTextEdit() override;

    YetAnotherWrappingTextEdit* textEdit() const { return m_field; }

signals:
    void editingFinished();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    YetAnotherSearchableTextEdit(YetAnotherWrappingTextEdit* field, QWidget* parent);

    YetAnotherWrappingTextEdit* m_field;
};
