/*
 * Keeps a token and its one editor in step. From token to editor the way is buildEditor: it swaps
 * the editor when the kind changes, fills it, and for editable kinds stores the settled text back
 * in the token. From editor to token the slots hand the text to takeEditorText, which stores it
 * and emits valueChanged if it differs from the token's text.
 */
#include "widgets/tokens/StringTokenWidget.h"

#include "widgets/tokens/PrefixedSpinBox.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace {

// editorKind() hands these numbers out as plain int, so callers depend on them. NoEditor holds
// until the first buildEditor; editorOfTokenType never returns it.
enum StringTokenEditor { NoEditor = 0, LabelEditor = 1, SpinEditor = 2, ComboEditor = 3, LineEditor = 4 };

int editorOfTokenType(StringToken::Type type)
{
    switch (type) {
    case StringToken::FreeText:
        return LineEditor;
    case StringToken::List:
        return ComboEditor;
    case StringToken::Number:
        return SpinEditor;
    default:
        return LabelEditor;
    }
}

// The token's text when it has one, else its default, else empty.
QString textOrDefault(const StringToken& token)
{
    const QString text = token.valueText();
    return text.isEmpty() ? token.defaultValue() : text;
}

} // namespace

StringTokenWidget::StringTokenWidget(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* StringTokenWidget::editor() const
{
    switch (m_editorKind) {
    case LabelEditor:
        return m_label;
    case SpinEditor:
        return m_spinBox;
    case ComboEditor:
        return m_comboBox;
    case LineEditor:
        return m_lineEdit;
    default:
        return nullptr;
    }
}

void StringTokenWidget::setToken(const StringToken& token)
{
    m_token = token;
    buildEditor();
}

void StringTokenWidget::clearValue()
{
    // With an empty value, textOrDefault can fall back to the token's default in the rebuild.
    m_token.setValue(QString());
    buildEditor();
}

void StringTokenWidget::buildEditor()
{
    const int kind = editorOfTokenType(m_token.type());
    // A token of the same kind reuses the widget and its connection. Otherwise the old editor is
    // deleted; the other pointers are null, which delete accepts.
    if (kind != m_editorKind) {
        delete m_label;
        delete m_spinBox;
        delete m_comboBox;
        delete m_lineEdit;
        m_label = nullptr;
        m_spinBox = nullptr;
        m_comboBox = nullptr;
        m_lineEdit = nullptr;
        // Must be set before editor() is called below, since that picks the pointer by this kind.
        m_editorKind = kind;
        switch (kind) {
        case SpinEditor:
            m_spinBox = new PrefixedSpinBox(this);
            connect(m_spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
                    &StringTokenWidget::onSpinValueChanged);
            break;
        case ComboEditor:
            m_comboBox = new QComboBox(this);
            // activated comes from the user's choice alone, so refilling the list below reports
            // nothing.
            connect(m_comboBox, QOverload<int>::of(&QComboBox::activated), this,
                    &StringTokenWidget::onComboValueChanged);
            break;
        case LineEditor:
            m_lineEdit = new QLineEdit(this);
            // Fires on Return or when focus leaves, not on each key, and not for setText.
            connect(m_lineEdit, &QLineEdit::editingFinished, this, &StringTokenWidget::onEditValueChanged);
            break;
        default:
            m_label = new QLabel(this);
            break;
        }
        m_layout->addWidget(editor());
    }

    switch (m_token.type()) {
    case StringToken::FreeText: {
        const QString text = textOrDefault(m_token);
        if (!text.isEmpty())
            m_lineEdit->setText(text);
        m_token.setValue(m_lineEdit->text());
        break;
    }
    case StringToken::FixedText:
        m_label->setText(m_token.format());
        break;
    case StringToken::List: {
        const QString text = textOrDefault(m_token);
        m_comboBox->clear();
        m_comboBox->addItems(m_token.values());
        // A value outside the list shows as no choice; the token keeps it all the same.
        m_comboBox->setCurrentIndex(m_comboBox->findText(text));
        m_token.setValue(text);
        break;
    }
    case StringToken::Number: {
        const QString text = textOrDefault(m_token);
        // Read before setRange: clamping the old number can signal, and onSpinValueChanged would
        // then overwrite the token's value. Text that is no number counts as 0.
        const int number = text.isEmpty() ? 0 : text.toInt();
        m_spinBox->setRange(m_token.minimum(), m_token.maximum());
        // Padding is set before the text is read back, so 12 with padding 4 is stored as 0012. A
        // number outside the range is stored as the nearest limit.
        if (m_token.padding() != m_spinBox->digitCount())
            m_spinBox->setDigitCount(m_token.padding());
        m_spinBox->setValue(number);
        m_token.setValue(m_spinBox->text());
        break;
    }
    case StringToken::AutoIncrement:
        m_label->setText(m_token.counterText());
        break;
    default: {
        // Time, metadata, channel: the text, or the format (a time token's text without a value is
        // already the current time in its format).
        const QString text = m_token.valueText();
        m_label->setText(text.isEmpty() ? m_token.format() : text);
        break;
    }
    }
}

void StringTokenWidget::takeEditorText(const QString& text)
{
    // editingFinished also arrives when focus leaves an unedited line; text equal to the token's
    // stops here.
    if (text == m_token.valueText())
        return;
    m_token.setValue(text);
    emit valueChanged();
}

void StringTokenWidget::onSpinValueChanged(int)
{
    if (m_spinBox)
        takeEditorText(m_spinBox->text());
}

void StringTokenWidget::onComboValueChanged(int)
{
    if (m_comboBox)
        takeEditorText(m_comboBox->currentText());
}

void StringTokenWidget::onEditValueChanged()
{
    // Outer blanks are dropped for the token, so " A01 " is stored as "A01"; the line edit keeps
    // what was typed.
    if (m_lineEdit)
        takeEditorText(m_lineEdit->text().trimmed());
}
