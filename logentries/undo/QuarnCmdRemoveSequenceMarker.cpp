/*
 * Removes one marker from the current marker list and restores it on undo from a snapshot taken in
 * the constructor. Redo and undo both work from the snapshot's id and look up the current list on
 * each run, so no list pointer is kept between them.
 */
#include "logentries/undo/QuarnCmdRemoveSequenceMarker.h"

#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdRemoveSequenceMarker::QuarnCmdRemoveSequenceMarkerPrivate
{
public:
    Markers::MarkerListEntry entry;
};

QuarnCmdRemoveSequenceMarker::QuarnCmdRemoveSequenceMarker(int id)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Remove Marker"), KindRemoveSequenceMarker, id)
    , d(std::make_unique<QuarnCmdRemoveSequenceMarkerPrivate>())
{
    if (Markers::MarkerList* list = Markers::MarkerList::current())
        d->entry = list->entry(id);
    // A negative id in the snapshot marks the command invalid, and QuarnUndoStack::push() then
    // refuses it.
    setValid(d->entry.id >= 0);
}

QuarnCmdRemoveSequenceMarker::~QuarnCmdRemoveSequenceMarker() = default;

bool QuarnCmdRemoveSequenceMarker::redoStep()
{
    Markers::MarkerList* list = Markers::MarkerList::current();
    // Refusing here means that a marker which could not be removed is not announced as removed.
    if (!list || !list->removeEntry(d->entry.id))
        return false;
    QuarnSignals::instance()->emitMarkerRemoved(d->entry.id);
    return true;
}

void QuarnCmdRemoveSequenceMarker::undoStep()
{
    Markers::MarkerList* list = Markers::MarkerList::current();
    if (!list)
        return;
    const int id = list->addEntry(d->entry, d->entry.id);
    if (id < 0)
        return;
    // The snapshot is refreshed from the list, so a following redo removes the marker under the id
    // it now has.
    d->entry = list->entry(id);
    QuarnSignals::instance()->emitMarkerAdded(id);
}
