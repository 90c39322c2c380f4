#include "browser/shell/ShortCutLineEdit.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>

ShortCutLineEdit::ShortCutLineEdit(QWidget* parent)
    : QLineEdit(parent)
{}

ShortCutLineEdit::~ShortCutLineEdit() = default;

void ShortCutLineEdit::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    int key = event->key();
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
        key = 0;
        break;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key != 0) {
        setText(QKeySequence(key | int(modifiers)).toString(QKeySequence::NativeText));
        return;
    }
    // A sequence without a key is empty: the modifiers' own text is that of a combination with a key,
    // less the key.
    const QString withKey = QKeySequence(Qt::Key_A | int(modifiers)).toString(QKeySequence::NativeText);
    setText(withKey.left(withKey.size() - 1));
}
