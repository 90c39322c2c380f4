#include "browser/logging/LogDataProviderInterface.h"

namespace Logging {

LogDataProviderInterface::LogDataProviderInterface(QObject* parent)
    : QObject(parent)
{}

LogDataProviderInterface::~LogDataProviderInterface() = default;

void LogDataProviderInterface::setFrameRate(const Media::FrameRate&)
{}

void LogDataProviderInterface::setSequences(const Quarn::SequencePtrList&)
{}

std::unique_ptr<LogListEntry> LogDataProviderInterface::fetchEntry(int, int, bool)
{
    return nullptr;
}

void LogDataProviderInterface::adoptEntry(const LogListEntry&, int, int)
{}

void LogDataProviderInterface::keepUnsent(const QList<const Logging::LogListEntry*>&)
{}

} // namespace Logging
