/*
 * Removes one log entry from the current list and keeps a snapshot from which undo puts it back.
 * The constructor takes the snapshot, redo removes by the snapshot's id, and undo adds it under
 * that id and refreshes it. Signals go out once the list has changed, so a directly connected slot
 * sees the new state.
 */
#include "logentries/undo/QuarnCmdRemoveLog.h"

#include "logentries/list/LogList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdRemoveLog::QuarnCmdRemoveLogPrivate
{
public:
    Logging::LogListEntry entry;
};

QuarnCmdRemoveLog::QuarnCmdRemoveLog(int id)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Remove Log"), KindRemoveLog, id)
    , d(std::make_unique<QuarnCmdRemoveLogPrivate>())
{
    if (Logging::LogList* list = Logging::LogList::current())
        d->entry = list->entry(id);
    // Nothing to remove: the command would change nothing.
    setValid(d->entry.isValid());
}

QuarnCmdRemoveLog::~QuarnCmdRemoveLog() = default;

bool QuarnCmdRemoveLog::redoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    // A missing list or a failed removal refuses the redo, and nothing is announced.
    if (!list || !list->removeEntry(d->entry.id()))
        return false;
    QuarnSignals::instance()->emitLogRemoved(d->entry.id());
    return true;
}

void QuarnCmdRemoveLog::undoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    const int id = list->addEntry(d->entry, d->entry.id());
    // If the list can't take the entry back, the snapshot stays as it was and no signal is sent.
    if (id < 0)
        return;
    d->entry = list->entry(id);
    QuarnSignals::instance()->emitLogAdded(id);
}
