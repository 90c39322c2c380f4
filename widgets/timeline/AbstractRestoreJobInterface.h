#pragma once

#include "assets/clip/Clip.h"
#include "media/time/Timecode.h"

#include <QtCore/QObject>

// A restore job as the timeline sees it: entries by id, each with its clip and in and out points.
// The archive library implements it; start-up installs it.
class AbstractRestoreJobInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // An entry with an id other than -1 and a valid clip.
    virtual bool isEntryValid(int entryId) const = 0;
    virtual Quarn::ClipPtr entryClip(int entryId) const = 0;
    // The entry's own in or out point, else its clip's start or end, else null.
    virtual Media::Timecode entryInPoint(int entryId) const = 0;
    virtual Media::Timecode entryOutPoint(int entryId) const = 0;
    // Refused (logged, nothing changes) outside the entry's file or past the other point.
    virtual void setEntryStart(int entryId, const Media::Timecode& timecode) = 0;
    virtual void setEntryEnd(int entryId, const Media::Timecode& timecode) = 0;

signals:
    void entryChanged(int entryId);
};
