/*
 * Answers each call with a fixed result and keeps no state, so calls may come in any order;
 * shutdown writes one debug line and changes nothing.
 */
#include "browser/shell/IngestChannels.h"

#include "browser/BrowserLogging.h"

namespace Ingest {

Channels::Channels(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{}

Channels::~Channels() = default;

bool Channels::switchMode(int code)
{
    Q_UNUSED(code)
    return true;
}

void Channels::shutdown()
{
    qCDebug(Browser::lcShellPanels) << "Ingest::Channels::shutdown >>>";
}

void Channels::selectChannel(int channel)
{
    Q_UNUSED(channel)
}

Channel::Configuration* Channels::currentConfiguration() const
{
    return nullptr;
}

} // namespace Ingest
