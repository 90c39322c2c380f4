#include "records/ingest/UploadDestination.h"

#include "core/files/Paths.h"
#include "core/util/Uuid.h"
#include "records/mediaspace/MediaSpaceData.h"

namespace Ingest {

bool UploadDestination::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    *this = UploadDestination();
    mediaSpaceId = QUuid(map.value(QStringLiteral("media_space_id")).toString());
    if (map.contains(QStringLiteral("media_space_database_id")))
        mediaSpaceDatabaseId = map.value(QStringLiteral("media_space_database_id")).toInt();
    mediaSpaceName = map.value(QStringLiteral("media_space_name")).toString();
    directory = cleanRelativePath(map.value(QStringLiteral("directory")).toString());
    filename = map.value(QStringLiteral("filename")).toString();
    if (map.contains(QStringLiteral("update_pmr")))
        updatePmr = map.value(QStringLiteral("update_pmr")).toBool();
    return true;
}

QVariantMap UploadDestination::toJSON() const
{
    QVariantMap map;
    if (!mediaSpaceId.isNull())
        map.insert(QStringLiteral("media_space_id"), uuidToString(mediaSpaceId));
    if (mediaSpaceDatabaseId > 0)
        map.insert(QStringLiteral("media_space_database_id"), mediaSpaceDatabaseId);
    if (!mediaSpaceName.isEmpty())
        map.insert(QStringLiteral("media_space_name"), mediaSpaceName);
    map.insert(QStringLiteral("directory"), directory);
    map.insert(QStringLiteral("filename"), filename);
    if (updatePmr)
        map.insert(QStringLiteral("update_pmr"), *updatePmr);
    return map;
}

void UploadDestination::setDirectory(const QString& path)
{
    directory = cleanRelativePath(path);
}

void UploadDestination::setMediaSpace(const Quarn::MediaSpaceData& mediaSpace)
{
    mediaSpaceId = mediaSpace.uuid();
    mediaSpaceName = mediaSpace.name();
    mediaSpaceDatabaseId = mediaSpace.id();
}

} // namespace Ingest
