/*
 * Changes the time, colour and comment of one marker by keeping a before and an after snapshot.
 * Redo and undo run the same helper, which writes one snapshot to the current list and announces
 * the update. Time changes of the same marker that follow each other can merge, keeping the oldest
 * before and the newest after.
 */
#include "logentries/undo/QuarnCmdUpdateSequenceMarker.h"

#include "logentries/markers/MarkerList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdUpdateSequenceMarker::QuarnCmdUpdateSequenceMarkerPrivate
{
public:
    Markers::MarkerListEntry before;
    Markers::MarkerListEntry after;

    bool changesTime() const { return after.time != before.time; }

    // Writes all three values whether or not they changed, under the id held in the snapshot.
    // False means there was no current list, which redoStep() passes on as a refusal.
    static bool apply(const Markers::MarkerListEntry& values)
    {
        Markers::MarkerList* list = Markers::MarkerList::current();
        if (!list)
            return false;
        list->setColour(values.colour, values.id);
        list->setComment(values.comment, values.id);
        list->setTime(values.time, values.id);
        QuarnSignals::instance()->emitMarkerUpdated(values.id);
        return true;
    }
};

QuarnCmdUpdateSequenceMarker::QuarnCmdUpdateSequenceMarker(int id, const Media::Timecode& time, const QColor& colour,
                                                           const QString& comment)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Marker"), KindUpdateSequenceMarker, id)
    , d(std::make_unique<QuarnCmdUpdateSequenceMarkerPrivate>())
{
    if (Markers::MarkerList* list = Markers::MarkerList::current())
        d->before = list->entry(id);
    d->after = d->before;
    if (d->before.id < 0 || (time == d->before.time && colour == d->before.colour && comment == d->before.comment)) {
        setValid(false);
        return;
    }
    d->after.time = time;
    d->after.colour = colour;
    d->after.comment = comment;
}

QuarnCmdUpdateSequenceMarker::~QuarnCmdUpdateSequenceMarker() = default;

bool QuarnCmdUpdateSequenceMarker::mergeWith(const QUndoCommand* other)
{
    if (other->id() != id() || other->isObsolete())
        return false;
    const auto* newer = static_cast<const QuarnCmdUpdateSequenceMarker*>(other);
    // Both commands must move the marker in time, so two edits of the comment alone stay separate
    // undo steps. A newer command that changes time and colour together does merge, and its colour
    // comes along with its snapshot.
    if (newer->d->after.id != d->after.id || !newer->d->changesTime() || !d->changesTime())
        return false;
    // A move from 10 to 12 followed by one from 12 to 15 leaves before at 10 and after at 15.
    d->after = newer->d->after;
    return true;
}

bool QuarnCmdUpdateSequenceMarker::redoStep()
{
    return QuarnCmdUpdateSequenceMarkerPrivate::apply(d->after);
}

void QuarnCmdUpdateSequenceMarker::undoStep()
{
    QuarnCmdUpdateSequenceMarkerPrivate::apply(d->before);
}
