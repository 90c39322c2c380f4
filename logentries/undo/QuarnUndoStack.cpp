/*
 * Guards a shared undo stack by checking each command before QUndoStack runs it. The base push()
 * is not virtual, so a call through a QUndoStack pointer bypasses these checks.
 */
#include "logentries/undo/QuarnUndoStack.h"

#include "logentries/LogEntriesLogging.h"
#include "logentries/undo/QuarnCmd.h"

#include <memory>

QuarnUndoStack::QuarnUndoStack()
    : QUndoStack(nullptr)
{}

QuarnUndoStack* QuarnUndoStack::instance()
{
    static QuarnUndoStack* const stack = new QuarnUndoStack;
    return stack;
}

bool QuarnUndoStack::push(QUndoCommand* command)
{
    // Owning the command from the start lets each early return delete it.
    std::unique_ptr<QUndoCommand> owned(command);
    if (!owned)
        return false;
    if (QuarnCmd::inUndoRedo()) {
        qCDebug(lcLogEntriesUndo) << "Pushing a quarn command from within undo() or redo() function is forbidden";
        return false;
    }
    // A command that is not a QuarnCmd has no validity flag and goes through unchecked.
    const auto* quarnCommand = dynamic_cast<const QuarnCmd*>(owned.get());
    if (quarnCommand && !quarnCommand->isValid()) {
        qCWarning(lcLogEntriesUndo) << "Invalid command pushed";
        return false;
    }
    // Clears a refusal left from earlier, so the reading after the push belongs to this command.
    QuarnCmd::takeFirstRedoRefused();
    // The base class owns the command from here and may delete it on a merge, so it must not be
    // touched again.
    QUndoStack::push(owned.release());
    return !QuarnCmd::takeFirstRedoRefused();
}
