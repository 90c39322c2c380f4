#pragma once

#include "logentries/list/LogListEntry.h"
#include "logentries/markers/MarkerListEntry.h"
#include "media/time/Timecode.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

class QUndoCommand;

// Makes the undoable edits the timeline pushes for log entries and markers. The log and marker
// panels bring the real commands; each call returns a new command for the undo stack.
class TimelineEditCommands
{
public:
    virtual ~TimelineEditCommands() = default;

    virtual QUndoCommand* addLog(const Media::Timecode& at) = 0;
    virtual QUndoCommand* addLog(const Logging::LogListEntry& entry) = 0;
    virtual QUndoCommand* removeLog(int id) = 0;
    virtual QUndoCommand* updateLog(int id, const Media::Timecode& in, const Media::Timecode& out,
                                    const QImage& thumbnail)
        = 0;
    virtual QUndoCommand* updateLog(int id, const QString& comment) = 0;
    virtual QUndoCommand* updateLog(int id, int rating, const QColor& colour) = 0;
    virtual QUndoCommand* addSequenceMarker(const Markers::MarkerListEntry& marker) = 0;
    virtual QUndoCommand* updateSequenceMarker(int id, const Media::Timecode& time, const QColor& colour,
                                               const QString& comment)
        = 0;
};
