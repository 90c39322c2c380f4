/*
 * Edits a line of text held by the line edit itself. Trimming happens on reading, so the shown
 * text keeps its spaces, and the default values become completions that suggest but do not
 * restrict what is typed.
 */
#include "widgets/metadata/LineEditCustomUI.h"

#include <QtCore/QStringListModel>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

#include <limits>

LineEditCustomUI::LineEditCustomUI(QObject* parent)
    : CustomUIWidget(new QLineEdit, parent)
    , m_edit(static_cast<QLineEdit*>(widget()))
{
    // The line edit's own limit would cut longer stored texts, and a commit would then store the cut.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // Not sent for setText(), so setValue() does not report itself as a user's edit.
    connect(m_edit, &QLineEdit::editingFinished, this, &CustomUIWidget::valueChanged);
}

QVariant LineEditCustomUI::value() const
{
    if (!widget())
        return QVariant();
    return m_trimmed ? m_edit->text().trimmed() : m_edit->text();
}

void LineEditCustomUI::setValue(const QVariant& value)
{
    if (widget())
        m_edit->setText(value.toString());
}

void LineEditCustomUI::setDefaults(const QStringList& values, const QStringList&)
{
    if (!widget())
        return;
    // A repeated call reuses the completer and swaps its list. The model is made a child of the
    // completer, which deletes such a model when a new one replaces it.
    QCompleter* completer = m_edit->completer();
    if (!completer) {
        completer = new QCompleter(m_edit);
        m_edit->setCompleter(completer);
    }
    // The popup lists all values, whatever has been typed so far.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setModel(new QStringListModel(values, completer));
    m_edit->setFocusPolicy(Qt::StrongFocus);
}

void LineEditCustomUI::setTrimmed(bool trimmed)
{
    m_trimmed = trimmed;
}
