/*
 * Puts a multi-line text edit behind the CustomUIWidget interface: the edit's editingFinished goes
 * out as valueChanged, and value and setValue convert between its text and a QVariant.
 */
#include "widgets/metadata/WrappingEditCustomUI.h"

#include "widgets/text/WrappingTextEdit.h"

WrappingEditCustomUI::WrappingEditCustomUI(QObject* parent)
    : CustomUIWidget(new WrappingTextEdit, parent)
    , m_edit(static_cast<WrappingTextEdit*>(widget()))
{
    connect(m_edit, &WrappingTextEdit::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant WrappingEditCustomUI::value() const
{
    if (!widget())
        return QVariant();
    const QString text = m_edit->toPlainText();
    // Trimmed on reading only: the edit keeps the text as typed.
    return m_trimmed ? text.trimmed() : text;
}

void WrappingEditCustomUI::setValue(const QVariant& value)
{
    if (widget())
        m_edit->setText(value.toString());
}

void WrappingEditCustomUI::setTrimmed(bool trimmed)
{
    m_trimmed = trimmed;
}
