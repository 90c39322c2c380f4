/*
 * Holds one process-wide table of counts by label, created on first use; both functions reach it
 * under its mutex.
 */
#include "core/util/Counter.h"

#include <QtCore/QMutex>

namespace {

struct CounterTable
{
    QMutex lock;
    QHash<QString, int> counts;
};

CounterTable& counterTable()
{
    static CounterTable table;
    return table;
}

} // namespace

namespace Core::CounterRegistry {

void add(const char* label, int delta)
{
    CounterTable& table = counterTable();
    QMutexLocker locker(&table.lock);
    // A label not seen before starts at 0, and one that falls back to 0 stays listed.
    table.counts[QLatin1String(label)] += delta;
}

QHash<QString, int> counts()
{
    CounterTable& table = counterTable();
    QMutexLocker locker(&table.lock);
    // The copy is made while the lock is held, so callers can walk it freely.
    return table.counts;
}

} // namespace Core::CounterRegistry
