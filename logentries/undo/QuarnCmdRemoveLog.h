#pragma once

#include "logentries/undo/QuarnCmd.h"

#include <memory>

// "Remove Log": removes a log entry of the current log list; undo adds it back under its id.
class QuarnCmdRemoveLog : public QuarnCmd
{
public:
    // Keeps the list's copy of the entry.
    explicit QuarnCmdRemoveLog(int id);
    ~QuarnCmdRemoveLog() override;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    class QuarnCmdRemoveLogPrivate;
    std::unique_ptr<QuarnCmdRemoveLogPrivate> d;
};
