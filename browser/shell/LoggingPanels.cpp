/*
 * Keeps the process-wide panel pointers and command factory that start-up registers; the panels
 * are not owned, so whoever registers one must outlive its use or reset it to null.
 */
#include "browser/shell/LoggingPanels.h"

namespace Shell {

namespace {

LogEntryPanel* registeredLogEntryPanel = nullptr;
MarkerPanel* registeredMarkerPanel = nullptr;

// A function-local static is constructed on first use, so registration works however early it
// comes.
UpdateLogCommandFactory& registeredUpdateLogFactory()
{
    static UpdateLogCommandFactory factory;
    return factory;
}

} // namespace

LogEntryPanel* logEntryPanel()
{
    return registeredLogEntryPanel;
}

void setLogEntryPanel(LogEntryPanel* panel)
{
    registeredLogEntryPanel = panel;
}

MarkerPanel* markerPanel()
{
    return registeredMarkerPanel;
}

void setMarkerPanel(MarkerPanel* panel)
{
    registeredMarkerPanel = panel;
}

const UpdateLogCommandFactory& updateLogCommandFactory()
{
    return registeredUpdateLogFactory();
}

void setUpdateLogCommandFactory(UpdateLogCommandFactory factory)
{
    registeredUpdateLogFactory() = std::move(factory);
}

} // namespace Shell
