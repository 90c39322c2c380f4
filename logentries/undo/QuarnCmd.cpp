#include "logentries/undo/QuarnCmd.h"

#include <QtCore/QScopedValueRollback>

#include <utility>

namespace {

// Main thread only, like the stack itself.
bool quarnCmdUndoRedoGuard = false;
bool quarnCmdFirstRedoRefused = false;

} // namespace

class QuarnCmd::QuarnCmdPrivate
{
public:
    bool valid = true;
    bool redone = false;
    int entityId = -1;
    int kind = KindBase;
};

QuarnCmd::QuarnCmd(const QString& text, int kind, int entityId)
    : QUndoCommand(text)
    , d(std::make_unique<QuarnCmdPrivate>())
{
    d->kind = kind;
    d->entityId = entityId;
}

QuarnCmd::~QuarnCmd() = default;

void QuarnCmd::undo()
{
    if (!d->valid)
        return;
    // Restores the previous state rather than clearing it, so a step that runs another command's
    // undo() directly does not lift the guard of the outer step.
    const QScopedValueRollback<bool> guard(quarnCmdUndoRedoGuard, true);
    undoStep();
}

void QuarnCmd::redo()
{
    if (!d->valid)
        return;
    const QScopedValueRollback<bool> guard(quarnCmdUndoRedoGuard, true);
    const bool first = !d->redone;
    d->redone = true;
    if (!redoStep() && first) {
        setObsolete(true);
        quarnCmdFirstRedoRefused = true;
    }
}

int QuarnCmd::id() const
{
    return d->kind;
}

int QuarnCmd::entityId() const
{
    return d->entityId;
}

void QuarnCmd::setEntityId(int entityId)
{
    d->entityId = entityId;
}

bool QuarnCmd::isValid() const
{
    return d->valid;
}

void QuarnCmd::setValid(bool valid)
{
    d->valid = valid;
}

bool QuarnCmd::inUndoRedo()
{
    return quarnCmdUndoRedoGuard;
}

bool QuarnCmd::takeFirstRedoRefused()
{
    return std::exchange(quarnCmdFirstRedoRefused, false);
}

void QuarnCmd::undoStep()
{}

bool QuarnCmd::redoStep()
{
    return true;
}
