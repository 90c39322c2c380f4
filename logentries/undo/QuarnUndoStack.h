#pragma once

#include <QtWidgets/QUndoStack>

class QUndoCommand;

// The program's single undo stack. Every edit of a log entry, a marker or the current template is
// pushed here; the main window binds its Undo and Redo actions to it and clears it whenever the
// previewed asset changes.
class QuarnUndoStack : public QUndoStack
{
    Q_OBJECT

public:
    // The process-wide stack, made on first use and never freed.
    static QuarnUndoStack* instance();

    // Takes ownership of the command in every case. Refuses (deleting the command, returning false)
    // a null command, a push made from inside a command's undo or redo step, and a command marked
    // invalid; otherwise pushes it, which runs its redo at once and may merge it into the previous
    // command, and returns true. A command whose first redo was refused is dropped (false).
    bool push(QUndoCommand* command);

private:
    QuarnUndoStack();
};
