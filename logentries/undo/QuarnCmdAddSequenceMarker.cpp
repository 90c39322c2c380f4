/*
 * Adds one marker to the current marker list and can take it out again. The constructor copies
 * just the marker's values; the first redo lets the list choose an id and reads the stored marker
 * back. Undo removes by that id, and a later redo asks for the same one. Both steps look up the
 * current list afresh and announce the change on QuarnSignals.
 */
#include "logentries/undo/QuarnCmdAddSequenceMarker.h"

#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdAddSequenceMarker::QuarnCmdAddSequenceMarkerPrivate
{
public:
    Markers::MarkerListEntry entry;
};

QuarnCmdAddSequenceMarker::QuarnCmdAddSequenceMarker(const Markers::MarkerListEntry& entry)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Add Marker"), KindAddSequenceMarker)
    , d(std::make_unique<QuarnCmdAddSequenceMarkerPrivate>())
{
    // The given marker's id is deliberately left behind, so that the first redo asks the list for
    // a new one.
    d->entry.time = entry.time;
    d->entry.comment = entry.comment;
    d->entry.colour = entry.colour;
    d->entry.customValues = entry.customValues;
}

QuarnCmdAddSequenceMarker::~QuarnCmdAddSequenceMarker() = default;

Markers::MarkerListEntry QuarnCmdAddSequenceMarker::entry() const
{
    return d->entry;
}

bool QuarnCmdAddSequenceMarker::redoStep()
{
    Markers::MarkerList* list = Markers::MarkerList::current();
    if (!list)
        return false;
    // Passing -1 asks the list to choose the id. Once a redo has succeeded, the stored id is
    // passed instead, so commands further up the stack that refer to it still find the marker.
    const int id = list->addEntry(d->entry, d->entry.id >= 0 ? d->entry.id : -1);
    setEntityId(id);
    if (id < 0)
        return false;
    // Reading the marker back captures the id that undoStep() and the next redo depend on.
    d->entry = list->entry(id);
    QuarnSignals::instance()->emitMarkerAdded(id);
    return true;
}

void QuarnCmdAddSequenceMarker::undoStep()
{
    Markers::MarkerList* list = Markers::MarkerList::current();
    if (!list)
        return;
    list->removeEntry(d->entry.id);
    QuarnSignals::instance()->emitMarkerRemoved(d->entry.id);
}
