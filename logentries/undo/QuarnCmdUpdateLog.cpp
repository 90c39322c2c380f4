#include "logentries/undo/QuarnCmdUpdateLog.h"

#include "logentries/list/LogList.h"
#include "logentries/undo/QuarnSignals.h"

#include <QtCore/QCoreApplication>

class QuarnCmdUpdateLog::QuarnCmdUpdateLogPrivate
{
public:
    Logging::LogListEntry before;
    Logging::LogListEntry after;
    // Empty for a plain update.
    QString key;
    QVariant oldValue;
    QVariant newValue;

    bool changesIn() const { return after.inTime(-1) != before.inTime(-1); }
    bool changesOut() const { return after.outTime(-1) != before.outTime(-1); }
    bool changesMark() const { return after.markTime(-1) != before.markTime(-1); }

    // Applies the values of `to`: on redo only those that differ from `from`, on undo all of them.
    static void apply(Logging::LogList* list, int id, Logging::LogListEntry to, Logging::LogListEntry from, bool redo)
    {
        const auto differs = [redo](const auto& a, const auto& b) { return !redo || a != b; };
        if (differs(to.inTime(-1), from.inTime(-1)))
            list->setInTime(to.inTime(-1), id, true);
        if (differs(to.outTime(-1), from.outTime(-1)))
            list->setOutTime(to.outTime(-1), id, true);
        if (differs(to.markTime(-1), from.markTime(-1)))
            list->setMarkTime(to.markTime(-1), id);
        if (differs(to.name(-1), from.name(-1)))
            list->setName(to.name(-1), id);
        if (differs(to.event(-1), from.event(-1)))
            list->setEvent(to.event(-1), id);
        if (differs(to.comment(-1), from.comment(-1)))
            list->setComment(to.comment(-1), id);
        if (differs(to.color(-1), from.color(-1)))
            list->setColor(to.color(-1), id);
        if (to.rating(-1) > 0 && differs(to.rating(-1), from.rating(-1)))
            list->setRating(to.rating(-1), id);
        const QImage picture = to.data(-1).thumbnailImage();
        if (!redo || (!picture.isNull() && picture != from.data(-1).thumbnailImage()))
            list->setThumbnail(picture, id);
    }
};

namespace {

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
    d->after = d->before;
    if (!d->before.isValid()
        || (name == d->before.name(-1) && event == d->before.event(-1) && comment == d->before.comment(-1))) {
        setValid(false);
        return;
    }
    d->after.setName(name, -1);
    d->after.setEvent(event, -1);
    d->after.setComment(comment, -1);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& comment)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    if (!d->before.isValid() || comment == d->before.comment(-1)) {
        setValid(false);
        return;
    }
    d->after.setComment(comment, -1);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& key, const QVariant& value)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    d->key = key;
    d->oldValue = d->before.customValues(-1).value(key);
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
    if (!d->before.isValid() || (in == d->before.inTime(-1) && out == d->before.outTime(-1))) {
        setValid(false);
        return;
    }
    d->after.setInTime(in, -1);
    d->after.setOutTime(out, -1);
    if (thumbnail != d->before.data(-1).thumbnailImage())
        d->after.setThumbnail(thumbnail, -1);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, int rating, const QColor& colour)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    if (!d->before.isValid() || (rating == d->before.rating(-1) && colour == d->before.color(-1))) {
        setValid(false);
        return;
    }
    d->after.setRating(rating, -1);
    d->after.setColor(colour, -1);
}

QuarnCmdUpdateLog::~QuarnCmdUpdateLog() = default;

bool QuarnCmdUpdateLog::mergeWith(const QUndoCommand* other)
{
    if (other->id() != id())
        return false;
    const auto* newer = static_cast<const QuarnCmdUpdateLog*>(other);
    if (newer->d->after.id() != d->after.id() || !newer->d->key.isEmpty() || !d->key.isEmpty())
        return false;
    const bool both = (newer->d->changesIn() && d->changesIn()) || (newer->d->changesOut() && d->changesOut())
        || (newer->d->changesMark() && d->changesMark());
    if (!both)
        return false;
    d->after = newer->d->after;
    return true;
}

void QuarnCmdUpdateLog::redoStep()
{
    Logging::LogList* list = Logging::LogList::current();
    if (!list)
        return;
    const int id = d->after.id();
    if (!d->key.isEmpty())
        list->setCustomData(d->key, d->newValue, id);
    else
        QuarnCmdUpdateLogPrivate::apply(list, id, d->after, d->before, true);
    QuarnSignals::instance()->emitLogUpdated(id);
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
