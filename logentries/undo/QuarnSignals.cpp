/*
 * Gives code outside the class a way to emit the hub's signals on one shared object. Each emit
 * method passes its argument straight on, and directly connected slots have finished by the time
 * it returns.
 */
#include "logentries/undo/QuarnSignals.h"

QuarnSignals::QuarnSignals()
    : QObject(nullptr)
{}

QuarnSignals* QuarnSignals::instance()
{
    // The local static is initialised once, even if threads race here. As the object is not
    // deleted, no destructor runs at exit while others may still use it.
    static QuarnSignals* const hub = new QuarnSignals;
    return hub;
}

void QuarnSignals::emitMarkerAdded(int id)
{
    emit signalMarkerAdded(id);
}

void QuarnSignals::emitMarkerRemoved(int id)
{
    emit signalMarkerRemoved(id);
}

void QuarnSignals::emitMarkerUpdated(int id)
{
    emit signalMarkerUpdated(id);
}

void QuarnSignals::emitMarkerInProximity(int id)
{
    emit signalMarkerInProximity(id);
}

void QuarnSignals::emitLogAdded(int id)
{
    emit signalLogAdded(id);
}

void QuarnSignals::emitLogRemoved(int id)
{
    emit signalLogRemoved(id);
}

void QuarnSignals::emitLogUpdated(int id)
{
    emit signalLogUpdated(id);
}

void QuarnSignals::emitSequenceSelectionChanged(const QList<int>& keys)
{
    emit signalSequenceSelectionChanged(keys);
}

void QuarnSignals::emitTemplateChanged(int templateId)
{
    emit signalTemplateChanged(templateId);
}
