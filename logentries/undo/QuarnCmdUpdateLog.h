#pragma once

#include "logentries/list/LogListEntry.h"
#include "logentries/undo/QuarnCmd.h"

#include <QtCore/QVariant>

#include <memory>

// "Update Log": changes fields of an entry of the current log list. Each form reads the entry as it is
// now and is invalid when it would change nothing. Successive moves of the same in, out or mark time
// merge into one undo step.
class QuarnCmdUpdateLog : public QuarnCmd
{
public:
    QuarnCmdUpdateLog(int id, const QString& name, const QString& event, const QString& comment);
    QuarnCmdUpdateLog(int id, const QString& comment);
    // One custom value; valid only when it differs from the stored one (absent reads as null).
    QuarnCmdUpdateLog(int id, const QString& key, const QVariant& value);
    // In and out times, and the thumbnail when it differs; invalid when both times are unchanged.
    QuarnCmdUpdateLog(int id, const Media::Timecode& in, const Media::Timecode& out, const QImage& thumbnail);
    QuarnCmdUpdateLog(int id, int rating, const QColor& colour);
    ~QuarnCmdUpdateLog() override;

    bool mergeWith(const QUndoCommand* other) override;

protected:
    void undoStep() override;
    bool redoStep() override;

private:
    class QuarnCmdUpdateLogPrivate;
    std::unique_ptr<QuarnCmdUpdateLogPrivate> d;
};
