/*
 * Puts a searchable text edit behind the CustomUIWidget interface: value and setValue reach
 * through the outer widget to the inner textEdit() that holds the text, while editingFinished
 * comes from the outer one.
 */
#include "widgets/metadata/WrappingSearchableEditCustomUI.h"

#include "widgets/text/YetAnotherSearchableTextEdit.h"
#include "widgets/text/YetAnotherWrappingTextEdit.h"

WrappingSearchableEditCustomUI::WrappingSearchableEditCustomUI(QObject* parent)
    : CustomUIWidget(new YetAnotherSearchableTextEdit, parent)
    , m_edit(static_cast<YetAnotherSearchableTextEdit*>(widget()))
{
    connect(m_edit, &YetAnotherSearchableTextEdit::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant WrappingSearchableEditCustomUI::value() const
{
    if (!widget())
        return QVariant();
    const QString text = m_edit->textEdit()->toPlainText();
    // Trimmed on reading only, so the blanks stay in the edit.
    return m_trimmed ? text.trimmed() : text;
}

void WrappingSearchableEditCustomUI::setValue(const QVariant& value)
{
    if (widget())
        m_edit->textEdit()->setText(value.toString());
}

void WrappingSearchableEditCustomUI::setTrimmed(bool trimmed)
{
    m_trimmed = trimmed;
}
