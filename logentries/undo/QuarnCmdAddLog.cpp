/*
 * Undoable adding of a log entry to the current LogList. The constructors only prepare the entry;
 * redoStep() adds it and keeps the list's version, whose id undoStep() then uses to remove it.
 * Both steps announce the change through QuarnSignals.
 */
#include "logentries/undo/QuarnCmdAddLog.h"

#include "logentries/list/LogList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdAddLog::QuarnCmdAddLogPrivate
{
public:
    Logging::LogListEntry entry;
};

QuarnCmdAddLog::QuarnCmdAddLog(const Logging::LogListEntry& entry)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Add Log"), KindAddLog)
    , d(std::make_unique<QuarnCmdAddLogPrivate>())
{
    // Copies values into an empty entry rather than the whole entry, so the source's list id,
    // capture ids and log entry id stay behind.
    Logging::LogListEntry& added = d->entry;
    added.setInTime(entry.inTime());
    added.setOutTime(entry.outTime());
    added.setRating(entry.rating());
    added.setName(entry.name());
    added.setComment(entry.comment());
    added.setColor(entry.color());
    added.setCustomValues(entry.customValues());
    added.setThumbnailName(entry.thumbnailName());
    added.clearModified();
}

QuarnCmdAddLog::QuarnCmdAddLog(const Media::Timecode& in)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Add Log"), KindAddLog)
    , d(std::make_unique<QuarnCmdAddLogPrivate>())
{
    d->entry.setInTime(in);
}

QuarnCmdAddLog::~QuarnCmdAddLog() = default;

Logging::LogListEntry QuarnCmdAddLog::entry() const
{
    return d->entry;
}

bool QuarnCmdAddLog::redoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return false;
    // The first redo passes -1; a redo after an undo passes the id held since the first, so the
    // entry asks for its old id again.
    const int id = list->addEntry(d->entry, d->entry.id() >= 0 ? d->entry.id() : -1);
    setEntityId(id);
    if (id < 0)
        return false;
    d->entry = list->entry(id);
    QuarnSignals::instance()->emitLogAdded(id);
    return true;
}

void QuarnCmdAddLog::undoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    list->removeEntry(d->entry.id());
    QuarnSignals::instance()->emitLogRemoved(d->entry.id());
}
