/*
 * Keeps one replaceable callback and hands it each start-up text.
 */
#include "playback/StartUpMessage.h"

namespace Playback {

namespace {
std::function<void(const QString&)>& startUpMessageSink()
{
    // Built on first use, so a call during static initialization still finds it.
    static std::function<void(const QString&)> sink;
    return sink;
}
} // namespace

void setStartUpMessageSink(std::function<void(const QString&)> sink)
{
    startUpMessageSink() = std::move(sink);
}

void showStartUpMessage(const QString& text)
{
    if (startUpMessageSink())
        startUpMessageSink()(text);
}

} // namespace Playback
