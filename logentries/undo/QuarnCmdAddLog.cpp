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
    Logging::LogListEntry& added = d->entry;
    added.setInTime(entry.inTime(-1), -1);
    added.setOutTime(entry.outTime(-1), -1);
    added.setRating(entry.rating(-1), -1);
    added.setName(entry.name(-1), -1);
    added.setComment(entry.comment(-1), -1);
    added.setColor(entry.color(-1), -1);
    added.setCustomValues(entry.customValues(-1), -1);
    added.setThumbnailName(entry.thumbnailName(-1), -1);
    added.clearModified();
}

QuarnCmdAddLog::QuarnCmdAddLog(const Media::Timecode& in)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Add Log"), KindAddLog)
    , d(std::make_unique<QuarnCmdAddLogPrivate>())
{
    d->entry.setInTime(in, -1);
}

QuarnCmdAddLog::~QuarnCmdAddLog() = default;

Logging::LogListEntry QuarnCmdAddLog::entry() const
{
    return d->entry;
}

void QuarnCmdAddLog::redoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    const int id = list->addEntry(d->entry, d->entry.id() >= 0 ? d->entry.id() : -1);
    setEntityId(id);
    if (id < 0)
        return;
    d->entry = list->entry(id);
    QuarnSignals::instance()->emitLogAdded(id);
}

void QuarnCmdAddLog::undoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    list->removeEntry(d->entry.id());
    QuarnSignals::instance()->emitLogRemoved(d->entry.id());
}
