#pragma once

#include "logentries/markers/MarkerListEntry.h"
#include "logentries/undo/QuarnCmd.h"

#include <memory>

// "Update Marker": sets time, colour and comment of a marker of the current marker list; callers that
// change one pass the current values of the others. Invalid when all three are unchanged. Successive
// time changes of one marker merge into one undo step.
class QuarnCmdUpdateSequenceMarker : public QuarnCmd
{
public:
    QuarnCmdUpdateSequenceMarker(int id, const Media::Timecode& time, const QColor& colour, const QString& comment);
    ~QuarnCmdUpdateSequenceMarker() override;

    bool mergeWith(const QUndoCommand* other) override;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    class QuarnCmdUpdateSequenceMarkerPrivate;
    std::unique_ptr<QuarnCmdUpdateSequenceMarkerPrivate> d;
};
