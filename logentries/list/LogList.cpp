#include "logentries/list/LogList.h"

namespace Logging {

LogList::LogList(QObject* parent)
    : QObject(parent)
{
    // Queued connections and spies name the types as the signals spell them.
    qRegisterMetaType<LogListEntry>("Logging::LogListEntry");
    qRegisterMetaType<LogListEntryList>("Logging::LogListEntryList");
}

LogList::~LogList() = default;

} // namespace Logging
