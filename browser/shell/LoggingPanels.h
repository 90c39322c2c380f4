#pragma once

#include "logentries/list/LogListEntry.h"

#include <QtGui/QColor>

#include <functional>

class QUndoCommand;

// What the main window's logging commands need of the process-wide log-entry and marker panels. The
// panels implement these and start-up registers them; until then the commands find no panel and do
// nothing, as they do with a panel that has nothing loaded.
namespace Shell {

class LogEntryPanel
{
public:
    virtual ~LogEntryPanel() = default;
    // The entry of the current row, or an entry whose log-entry id is -1 when there is none.
    virtual Logging::LogListEntry currentEntry() const = 0;
    virtual void selectPreviousEntry() = 0;
    // With flag 0 the panel, at the end of its list, first logs a new entry at the player's position.
    virtual void selectNextEntry(int flag) = 0;
    virtual bool isTableVisible() const = 0;
    virtual void editComment() = 0;
};

class MarkerPanel
{
public:
    virtual ~MarkerPanel() = default;
    virtual bool isTableVisible() const = 0;
    virtual void editComment() = 0;
};

// The undoable command that sets a log entry's rating and colour; null when it would change nothing.
using UpdateLogCommandFactory = std::function<QUndoCommand*(int logEntryId, int rating, const QColor& colour)>;

// The registered panels and factory; null or empty until registered. Main thread.
LogEntryPanel* logEntryPanel();
void setLogEntryPanel(LogEntryPanel* panel);
MarkerPanel* markerPanel();
void setMarkerPanel(MarkerPanel* panel);
const UpdateLogCommandFactory& updateLogCommandFactory();
void setUpdateLogCommandFactory(UpdateLogCommandFactory factory);

} // namespace Shell
