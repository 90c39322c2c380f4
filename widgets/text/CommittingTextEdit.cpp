#include "widgets/text/CommittingTextEdit.h"

#include <QtGui/QKeyEvent>

CommittingTextEdit::CommittingTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setLineWrapMode(QTextEdit::WidgetWidth);
}

CommittingTextEdit::~CommittingTextEdit() = default;

void CommittingTextEdit::setText(const QString& text)
{
    m_committed = text;
    setPlainText(text);
}

void CommittingTextEdit::commit(bool onlyWhenChanged)
{
    const QString text = toPlainText().trimmed();
    if (onlyWhenChanged && text == m_committed)
        return;
    m_committed = text;
    emit editingFinished();
}

void CommittingTextEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            // The text edit's own handling ignores Control+Return; the bare key types the line break.
            QKeyEvent plain(event->type(), key, Qt::NoModifier, QString(), false, 1);
            QTextEdit::keyPressEvent(&plain);
            event->setAccepted(plain.isAccepted());
        } else {
            commit(false);
            event->accept();
        }
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Ignored here, the key travels to the parents, whose handling moves the focus on.
        QWidget::keyPressEvent(event);
        return;
    }
    QTextEdit::keyPressEvent(event);
}
