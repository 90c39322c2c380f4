#pragma once

#include "media/time/Timecode.h"

#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

// The body of the metadata service's create-subclip request; written only.
class SubClipData
{
public:
    QString clipName;
    Media::Timecode in;
    Media::Timecode out;
    QUuid assetUuid;
    int projectID = -1;
    int projectFolderID = -1;
    QString thumbnail;

    // Only the members that are set; the folder only with a project.
    QVariantMap toJSON() const;
};
