#pragma once

#include "logentries/undo/QuarnCmd.h"

#include <memory>

// "Remove Marker": removes a marker of the current marker list; undo restores it under its id with its
// time, comment, colour and custom values.
class QuarnCmdRemoveSequenceMarker : public QuarnCmd
{
public:
    explicit QuarnCmdRemoveSequenceMarker(int id);
    ~QuarnCmdRemoveSequenceMarker() override;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    class QuarnCmdRemoveSequenceMarkerPrivate;
    std::unique_ptr<QuarnCmdRemoveSequenceMarkerPrivate> d;
};
