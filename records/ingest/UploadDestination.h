#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariantMap>

#include <optional>

namespace Quarn {
class MediaSpaceData;
}

namespace Ingest {

// Where an ingest job output is uploaded: a media space, a directory in it and a file name.
class UploadDestination
{
public:
    // Resets every field first; the directory is cleaned. Always true.
    bool fromJSON(const QVariant& value);
    // The media space's keys when set, "directory" and "filename" always.
    QVariantMap toJSON() const;

    // Stored as a clean relative path ending in "/".
    void setDirectory(const QString& directory);
    // Takes the space's uuid, name and database id.
    void setMediaSpace(const Quarn::MediaSpaceData& mediaSpace);

    QUuid mediaSpaceId;
    int mediaSpaceDatabaseId = -1;
    QString mediaSpaceName;
    QString directory;
    QString filename;
    std::optional<bool> updatePmr;
};

} // namespace Ingest
