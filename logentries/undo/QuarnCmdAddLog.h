#pragma once

#include "logentries/list/LogListEntry.h"
#include "logentries/undo/QuarnCmd.h"

#include <memory>

// "Add Log": adds a log entry to the current log list. The first redo keeps the id the list hands out,
// so a redo after an undo adds the entry under the same id and later commands stay right.
class QuarnCmdAddLog : public QuarnCmd
{
public:
    // A new entry with the given entry's in and out times, rating, name, comment, colour, custom
    // values and thumbnail name, unmarked.
    explicit QuarnCmdAddLog(const Logging::LogListEntry& entry);
    // A new entry whose in time is the given one.
    explicit QuarnCmdAddLog(const Media::Timecode& in);
    ~QuarnCmdAddLog() override;

    // The entry as the list last gave it back.
    Logging::LogListEntry entry() const;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    class QuarnCmdAddLogPrivate;
    std::unique_ptr<QuarnCmdAddLogPrivate> d;
};
