/*
 * Gives the optional provider calls defaults that do nothing, so that a provider overrides just
 * those it supports; the null writer makes the model's timed flush write through the provider on
 * the window's thread, and the null entry leaves the model's rows unchanged.
 */
#include "browser/logging/LogDataProviderInterface.h"

namespace Logging {

LogWriter::~LogWriter() = default;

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

std::shared_ptr<LogWriter> LogDataProviderInterface::offThreadWriter()
{
    return nullptr;
}

void LogDataProviderInterface::keepUnsent(const QList<const Logging::LogListEntry*>&)
{}

void LogDataProviderInterface::keepDeletes(const QList<Logging::LogListEntry>&)
{}

} // namespace Logging
