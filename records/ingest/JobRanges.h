#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QVariant>

namespace Ingest {

// A range of one clip that an ingest job is to take.
struct ClipRangeData
{
    int clipID = -1;
    QString clipName;
    Media::Timecode start;
    Media::Timecode end;

    // "clip_id" when above 0; name and times when set.
    QVariantMap toJSON() const;
    // A missing "clip_id" gives 0; a missing name keeps the name held. Always true.
    bool fromJSON(const QVariant& value);
    // One range per element of a list, or one range of a single map.
    static QList<ClipRangeData> listFromJSON(const QVariant& value);
};

// The sequence an ingest job builds while it records.
struct JobSequenceData
{
    int projectID = -1;
    int folderID = -1;
    QString sequenceName;
    int sequenceID = -1;
    int currentCamera = 0;
    QString switchTime;
    int entriesAdded = 0;

    // A project and a name: the job asks for a sequence.
    bool isRequested() const { return projectID > 0 && !sequenceName.isEmpty(); }
    // The state of the built sequence only once the service has created it.
    QVariantMap toJSON() const;
    bool fromJSON(const QVariant& value);
};

} // namespace Ingest
