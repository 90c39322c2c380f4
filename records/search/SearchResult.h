#pragma once

#include <QtCore/QVariant>

namespace Search {

// The identities of one search hit; each id is -1 when the hit has none. Request records that name
// assets (an automation trigger) derive from it and reuse its keys.
class Result
{
public:
    Result() = default;
    Result(const Result&) = default;
    Result& operator=(const Result&) = default;
    virtual ~Result();

    // One of the clip, capture, log entry, marker, sequence, image, file, project entry or media space
    // ids is above 0; the project, project clip and sequence marker ids do not count.
    virtual bool isValid() const;
    // A map of every id that is not -1, as a number under its key.
    virtual QVariant toJSON() const;
    // Takes each key present (all but "sequence_marker_id") as an int, 0 when it is no number; absent
    // keys leave their id alone. Always true.
    virtual bool fromJSON(const QVariant& value);

    int clipID = -1;
    int captureID = -1;
    int logEntryID = -1;
    int markerID = -1;
    int sequenceID = -1;
    int projectID = -1;
    int imageID = -1;
    int fileID = -1;
    int projectEntryID = -1;
    int projectClipID = -1;
    int mediaSpaceID = -1;
    int sequenceMarkerID = -1;
};

} // namespace Search
