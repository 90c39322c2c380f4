#include "logentries/list/LogList.h"

#include <QtCore/QPointer>

namespace Logging {

LogList::LogList(QObject* parent)
    : QObject(parent)
{
    // Queued connections and spies name the types as the signals spell them.
    qRegisterMetaType<LogListEntry>("Logging::LogListEntry");
    qRegisterMetaType<LogListEntryList>("Logging::LogListEntryList");
}

LogList::~LogList() = default;

namespace {

QPointer<LogList>& currentLogList()
{
    static QPointer<LogList> list;
    return list;
}

} // namespace

LogList* LogList::current()
{
    return currentLogList().data();
}

void LogList::setCurrent(LogList* list)
{
    currentLogList() = list;
}

} // namespace Logging
