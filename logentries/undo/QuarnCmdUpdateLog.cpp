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

    bool changesIn() const
    {
        return after.inTime(Logging::LogListEntry::AllCaptures) != before.inTime(Logging::LogListEntry::AllCaptures);
    }
    bool changesOut() const
    {
        return after.outTime(Logging::LogListEntry::AllCaptures) != before.outTime(Logging::LogListEntry::AllCaptures);
    }
    bool changesMark() const
    {
        return after.markTime(Logging::LogListEntry::AllCaptures)
            != before.markTime(Logging::LogListEntry::AllCaptures);
    }

    // Applies the values of `to`: on redo only those that differ from `from`, on undo all of them.
    static void apply(Logging::LogList* list, int id, Logging::LogListEntry to, Logging::LogListEntry from, bool redo)
    {
        const auto differs = [redo](const auto& a, const auto& b) { return !redo || a != b; };
        if (differs(to.inTime(Logging::LogListEntry::AllCaptures), from.inTime(Logging::LogListEntry::AllCaptures)))
            list->setInTime(to.inTime(Logging::LogListEntry::AllCaptures), id, true);
        if (differs(to.outTime(Logging::LogListEntry::AllCaptures), from.outTime(Logging::LogListEntry::AllCaptures)))
            list->setOutTime(to.outTime(Logging::LogListEntry::AllCaptures), id, true);
        if (differs(to.markTime(Logging::LogListEntry::AllCaptures), from.markTime(Logging::LogListEntry::AllCaptures)))
            list->setMarkTime(to.markTime(Logging::LogListEntry::AllCaptures), id);
        if (differs(to.name(Logging::LogListEntry::AllCaptures), from.name(Logging::LogListEntry::AllCaptures)))
            list->setName(to.name(Logging::LogListEntry::AllCaptures), id);
        if (differs(to.event(Logging::LogListEntry::AllCaptures), from.event(Logging::LogListEntry::AllCaptures)))
            list->setEvent(to.event(Logging::LogListEntry::AllCaptures), id);
        if (differs(to.comment(Logging::LogListEntry::AllCaptures), from.comment(Logging::LogListEntry::AllCaptures)))
            list->setComment(to.comment(Logging::LogListEntry::AllCaptures), id);
        if (differs(to.color(Logging::LogListEntry::AllCaptures), from.color(Logging::LogListEntry::AllCaptures)))
            list->setColor(to.color(Logging::LogListEntry::AllCaptures), id);
        if (to.rating(Logging::LogListEntry::AllCaptures) > 0
            && differs(to.rating(Logging::LogListEntry::AllCaptures), from.rating(Logging::LogListEntry::AllCaptures)))
            list->setRating(to.rating(Logging::LogListEntry::AllCaptures), id);
        const QImage picture = to.data(Logging::LogListEntry::AllCaptures).thumbnailImage();
        if (!redo || (!picture.isNull() && picture != from.data(Logging::LogListEntry::AllCaptures).thumbnailImage()))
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
        || (name == d->before.name(Logging::LogListEntry::AllCaptures)
            && event == d->before.event(Logging::LogListEntry::AllCaptures)
            && comment == d->before.comment(Logging::LogListEntry::AllCaptures))) {
        setValid(false);
        return;
    }
    d->after.setName(name, Logging::LogListEntry::AllCaptures);
    d->after.setEvent(event, Logging::LogListEntry::AllCaptures);
    d->after.setComment(comment, Logging::LogListEntry::AllCaptures);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& comment)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    if (!d->before.isValid() || comment == d->before.comment(Logging::LogListEntry::AllCaptures)) {
        setValid(false);
        return;
    }
    d->after.setComment(comment, Logging::LogListEntry::AllCaptures);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, const QString& key, const QVariant& value)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    d->key = key;
    d->oldValue = d->before.customValues(Logging::LogListEntry::AllCaptures).value(key);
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
    if (!d->before.isValid()
        || (in == d->before.inTime(Logging::LogListEntry::AllCaptures)
            && out == d->before.outTime(Logging::LogListEntry::AllCaptures))) {
        setValid(false);
        return;
    }
    d->after.setInTime(in, Logging::LogListEntry::AllCaptures);
    d->after.setOutTime(out, Logging::LogListEntry::AllCaptures);
    if (thumbnail != d->before.data(Logging::LogListEntry::AllCaptures).thumbnailImage())
        d->after.setThumbnail(thumbnail, Logging::LogListEntry::AllCaptures);
}

QuarnCmdUpdateLog::QuarnCmdUpdateLog(int id, int rating, const QColor& colour)
    : QuarnCmd(QCoreApplication::translate("QuarnCmd", "Update Log"), KindUpdateLog, id)
    , d(std::make_unique<QuarnCmdUpdateLogPrivate>())
{
    d->before = currentLogEntry(id);
    d->after = d->before;
    if (!d->before.isValid()
        || (rating == d->before.rating(Logging::LogListEntry::AllCaptures)
            && colour == d->before.color(Logging::LogListEntry::AllCaptures))) {
        setValid(false);
        return;
    }
    d->after.setRating(rating, Logging::LogListEntry::AllCaptures);
    d->after.setColor(colour, Logging::LogListEntry::AllCaptures);
}

QuarnCmdUpdateLog::~QuarnCmdUpdateLog() = default;

bool QuarnCmdUpdateLog::mergeWith(const QUndoCommand* other)
{
    if (other->id() != id() || other->isObsolete())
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
