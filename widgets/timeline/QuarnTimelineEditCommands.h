#pragma once

#include "widgets/timeline/TimelineEditCommands.h"

// The program's timeline edits: the undoable log and marker commands, which work on the current log
// list and marker list and announce their changes on the hub. Holds no state; one serves every timeline.
class QuarnTimelineEditCommands : public TimelineEditCommands
{
public:
    // The process-wide instance, made on first use and never freed.
    static QuarnTimelineEditCommands* instance();

    QUndoCommand* addLog(const Media::Timecode& at) override;
    QUndoCommand* addLog(const Logging::LogListEntry& entry) override;
    QUndoCommand* removeLog(int id) override;
    QUndoCommand* updateLog(int id, const Media::Timecode& in, const Media::Timecode& out,
                            const QImage& thumbnail) override;
    QUndoCommand* updateLog(int id, const QString& comment) override;
    QUndoCommand* updateLog(int id, int rating, const QColor& colour) override;
    QUndoCommand* addSequenceMarker(const Markers::MarkerListEntry& marker) override;
    QUndoCommand* updateSequenceMarker(int id, const Media::Timecode& time, const QColor& colour,
                                       const QString& comment) override;
};
