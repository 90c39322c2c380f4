#include "widgets/metadata/DateTyping.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>

void DateTyping::install(QDateTimeEdit* edit)
{
    if (auto* line = edit->findChild<QLineEdit*>())
        new DateTyping(edit, line);
}

DateTyping::DateTyping(QDateTimeEdit* edit, QLineEdit* line)
    : QObject(edit)
    , m_edit(edit)
    , m_line(line)
{
    edit->installEventFilter(this);
    line->installEventFilter(this);
}

void DateTyping::show(const QString& text)
{
    // The edit judges every change of its text and puts back a text that cannot begin a date ("0"): while
    // the whole date is typed it is shown as typed, and judged once at the end.
    const QSignalBlocker blocker(m_line);
    m_line->setText(text);
}

void DateTyping::finish()
{
    if (!m_typing)
        return;
    m_typing = false;
    const QDateTime before = m_edit->dateTime();
    // Judged as the edit judges a text typed part by part (the line holds it already, so it changes
    // back first for the edit to hear of it); a text that is no date is put back.
    show(m_shownBefore);
    m_line->setText(m_typed);
    if (m_edit->dateTime() == before && m_line->text() != m_shownBefore)
        show(m_shownBefore);
}

void DateTyping::cancel()
{
    m_typing = false;
    show(m_shownBefore);
}

bool DateTyping::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (watched == m_line && !m_typing) {
            // After the edit has placed the cursor: the part under it is chosen.
            QTimer::singleShot(0, m_edit, [edit = m_edit] {
                if (edit->hasFocus() && edit->currentSection() != QDateTimeEdit::NoSection)
                    edit->setSelectedSection(edit->currentSection());
            });
        }
        break;
    case QEvent::FocusOut:
        finish();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            break;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            finish();
            return false;
        case Qt::Key_Escape:
            if (!m_typing)
                break;
            cancel();
            return true;
        case Qt::Key_Backspace:
            if (!m_typing)
                break;
            m_typed.chop(1);
            show(m_typed);
            return true;
        default:
            break;
        }
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            break;
        const bool wholeChosen = !m_line->text().isEmpty() && m_line->selectedText() == m_line->text();
        if (!m_typing && !wholeChosen)
            break;
        if (!m_typing) {
            m_typing = true;
            m_typed.clear();
            m_shownBefore = m_line->text();
        }
        m_typed += text;
        show(m_typed);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
