/*
 * Changes fields of one log entry by holding two whole snapshots, before and after, or for a
 * custom value a key with its old and new value. Each constructor reads the current entry, marks
 * the command invalid if nothing would change, and otherwise edits the after snapshot. Redo writes
 * the after side to the list and undo the before side, both through one helper or, when a key is
 * set, through setCustomData(). Later changes of the same time can be folded in by mergeWith().
 */
#include "logentries/undo/QuarnCmdUpdateLog.h"

#include "logentries/list/LogList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdUpdateLog::QuarnCmdUpdateLogPrivate
{
public:
    // Stays untouched through merges, so one undo goes back to the state before the first merged
    // change.
    Logging::LogListEntry before;
    Logging::LogListEntry after;
    // Empty for a plain update.
    QString key;
    // Null when the entry had no value under the key; undo then writes that null back.
    QVariant oldValue;
    QVariant newValue;

    bool changesIn() const { return after.inTime() != before.inTime(); }
    bool changesOut() const { return after.outTime() != before.outTime(); }
    bool changesMark() const { return after.markTime() != before.markTime(); }

    // Applies the values of `to`: on redo only those that differ from `from`, on undo all of them.
    static void apply(Logging::LogList* list, int id, Logging::LogListEntry to, Logging::LogListEntry from, bool redo)
    {
        // With redo false this is true for any pair, which makes undo write a field even where the
        // snapshots agree.
        const auto differs = [redo](const auto& a, const auto& b) { return !redo || a != b; };
        if (differs(to.inTime(), from.inTime()))
            list->setInTime(to.inTime(), id, true);
        if (differs(to.outTime(), from.outTime()))
            list->setOutTime(to.outTime(), id, true);
        if (differs(to.markTime(), from.markTime()))
            list->setMarkTime(to.markTime(), id);
        if (differs(to.name(), from.name()))
            list->setName(to.name(), id);
        if (differs(to.event(), from.event()))
            list->setEvent(to.event(), id);
        if (differs(to.comment(), from.comment()))
            list->setComment(to.comment(), id);
        if (differs(to.color(), from.color()))
            list->setColor(to.color(), id);
        if (to.rating() > 0 && differs(to.rating(), from.rating()))
            list->setRating(to.rating(), id);
        const QImage picture = to.data().thumbnailImage();
        // Redo skips a null picture, so an update without a thumbnail keeps the one in the list.
        // Undo writes the old picture even when it is null, which takes back a thumbnail that redo
        // had set.
        if (!redo || (!picture.isNull() && picture != from.data().thumbnailImage()))
            list->setThumbnail(picture, id);
    }
};

namespace {

// Gives a default entry when there is no current list; the constructors test isValid() before
// going on.
Logging::LogListEntry currentLogEntry(int id)
{
    Logging::LogList* list = Logging::LogList::current();
    return list ? list->entry(id) : Logging::LogListEntry();
}

} // namespace

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& name, const QString& event, const QString& comment)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    // Starting from a full copy leaves the fields that this form does not change equal in both
    // snapshots, so redo skips them.
    d->after = d->before;
    if (!d->before.isValid()
        || (name == d->before.name() && event == d->before.event() && comment == d->before.comment())) {
        setValid(false);
        return;
    }
    d->after.setName(name);
    d->after.setEvent(event);
    d->after.setComment(comment);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& comment)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    if (!d->before.isValid() || comment == d->before.comment()) {
        setValid(false);
        return;
    }
    d->after.setComment(comment);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& key, const QVariant& value)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    // The custom value lives in key, oldValue and newValue alone; the after snapshot stays equal
    // to before and serves just for its id.
    d->key = key;
    d->oldValue = d->before.customValues().value(key);
    d->newValue = value;
    setValid(d->before.isValid() && value != d->oldValue);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const Media::Timecode& in, const Media::Timecode& out,
                                     const QImage& thumbnail)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    // The thumbnail is not part of this test: a new picture with unchanged times makes the command
    // invalid.
    if (!d->before.isValid() || (in == d->before.inTime() && out == d->before.outTime())) {
        setValid(false);
        return;
    }
    d->after.setInTime(in);
    d->after.setOutTime(out);
    if (thumbnail != d->before.data().thumbnailImage())
        d->after.setThumbnail(thumbnail);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, int rating, const QColor& colour)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    if (!d->before.isValid() || (rating == d->before.rating() && colour == d->before.color())) {
        setValid(false);
        return;
    }
    d->after.setRating(rating);
    d->after.setColor(colour);
}

QuarnCmdUpdateLog::~QuarnCmdUpdateLog() = default;

bool QuarnCmdUpdateLog::mergeWith(const QUndoCommand* other)
{
    // Equal ids are what the static_cast below relies on to treat the other command as this class.
    if (other->id() != id() || other->isObsolete())
        return false;
    const auto* newer = static_cast<const QuarnCmdUpdateLog*>(other);
    if (newer->d->after.id() != d->after.id() || !newer->d->key.isEmpty() || !d->key.isEmpty())
        return false;
    // The same time must have changed in both commands. Moving the in time and then the out time
    // therefore stays two undo steps.
    const bool both = (newer->d->changesIn() && d->changesIn()) || (newer->d->changesOut() && d->changesOut())
        || (newer->d->changesMark() && d->changesMark());
    if (!both)
        return false;
    // Taking the newer snapshot while keeping our own before joins the two ranges: an in time
    // moved from 100 to 110 and then from 110 to 120 becomes 100 to 120, and one undo returns to
    // 100.
    d->after = newer->d->after;
    return true;
}

bool QuarnCmdUpdateLog::redoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return false;
    const int id = d->after.id();
    if (!d->key.isEmpty())
        list->setCustomData(d->key, d->newValue, id);
    else
        QuarnCmdUpdateLogPrivate::apply(list, id, d->after, d->before, true);
    // Sent once after the fields are written, so listeners don't read a half-updated entry on this
    // signal.
    QuarnSignals::instance()->emitLogUpdated(id);
    return true;
}

void QuarnCmdUpdateLog::undoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    const int id = d->before.id();
    if (!d->key.isEmpty()) {
        list->setCustomData(d->key, d->oldValue, id);
    } else {
        QuarnCmdUpdateLogPrivate::apply(list, id, d->before, d->after, false);
    }
    QuarnSignals::instance()->emitLogUpdated(id);
}
