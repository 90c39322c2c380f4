/*
 * Turns each timeline edit into a new undo command built from the caller's arguments. The methods
 * neither run the command nor keep it: the caller owns the returned object until pushing it on a
 * QUndoStack, which takes ownership and calls redo().
 */
#include "widgets/timeline/QuarnTimelineEditCommands.h"

#include "logentries/undo/QuarnCmdAddLog.h"
#include "logentries/undo/QuarnCmdAddSequenceMarker.h"
#include "logentries/undo/QuarnCmdRemoveLog.h"
#include "logentries/undo/QuarnCmdUpdateLog.h"
#include "logentries/undo/QuarnCmdUpdateSequenceMarker.h"

QuarnTimelineEditCommands* QuarnTimelineEditCommands::instance()
{
    // A local static is initialised once even if several threads arrive together. Only the pointer
    // is static, so no destructor runs at exit.
    static QuarnTimelineEditCommands* const commands = new QuarnTimelineEditCommands;
    return commands;
}

QUndoCommand* QuarnTimelineEditCommands::addLog(const Media::Timecode& at)
{
    return new QuarnCmdAddLog(at);
}

QUndoCommand* QuarnTimelineEditCommands::addLog(const Logging::LogListEntry& entry)
{
    return new QuarnCmdAddLog(entry);
}

QUndoCommand* QuarnTimelineEditCommands::removeLog(int id)
{
    return new QuarnCmdRemoveLog(id);
}

// The argument types pick the edit: this overload passes new in and out points with a thumbnail,
// the next one a comment, the last a rating and colour. The id is handed on unchecked.
QUndoCommand* QuarnTimelineEditCommands::updateLog(int id, const Media::Timecode& in, const Media::Timecode& out,
                                                   const QImage& thumbnail)
{
    return new QuarnCmdUpdateLog(id, in, out, thumbnail);
}

QUndoCommand* QuarnTimelineEditCommands::updateLog(int id, const QString& comment)
{
    return new QuarnCmdUpdateLog(id, comment);
}

QUndoCommand* QuarnTimelineEditCommands::updateLog(int id, int rating, const QColor& colour)
{
    return new QuarnCmdUpdateLog(id, rating, colour);
}

QUndoCommand* QuarnTimelineEditCommands::addSequenceMarker(const Markers::MarkerListEntry& marker)
{
    return new QuarnCmdAddSequenceMarker(marker);
}

QUndoCommand* QuarnTimelineEditCommands::updateSequenceMarker(int id, const Media::Timecode& time, const QColor& colour,
                                                              const QString& comment)
{
    return new QuarnCmdUpdateSequenceMarker(id, time, colour, comment);
}
