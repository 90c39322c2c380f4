#pragma once

#include "logentries/markers/MarkerListEntry.h"
#include "logentries/undo/QuarnCmd.h"

#include <memory>

// "Add Marker": adds a marker to the current marker list; a redo after an undo adds it under the id the
// list handed out first.
class QuarnCmdAddSequenceMarker : public QuarnCmd
{
public:
    // A new marker with the given one's time, comment, colour and custom values.
    explicit QuarnCmdAddSequenceMarker(const Markers::MarkerListEntry& entry);
    ~QuarnCmdAddSequenceMarker() override;

    Markers::MarkerListEntry entry() const;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    class QuarnCmdAddSequenceMarkerPrivate;
    std::unique_ptr<QuarnCmdAddSequenceMarkerPrivate> d;
};
