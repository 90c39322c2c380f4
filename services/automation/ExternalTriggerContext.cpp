#include "services/automation/ExternalTriggerContext.h"

#include "records/file/LocationData.h"

#include <QtCore/QVariantMap>

namespace Automation {

ExternalTriggerContext::~ExternalTriggerContext() = default;

bool ExternalTriggerContext::fromJSON(const QVariant& value)
{
    *this = ExternalTriggerContext();
    const QVariantMap map = value.toMap();
    if (map.contains(QStringLiteral("location_db_id")))
        locationID = map.value(QStringLiteral("location_db_id")).toInt();
    if (map.contains(QStringLiteral("media_space_db_id")))
        mediaSpaceID = map.value(QStringLiteral("media_space_db_id")).toInt();
    else if (map.contains(QStringLiteral("media_space_unique_id")))
        mediaSpaceUuid = QUuid(map.value(QStringLiteral("media_space_unique_id")).toString());
    if (map.contains(QStringLiteral("media_space_folder")))
        mediaSpaceFolder = map.value(QStringLiteral("media_space_folder")).toString();
    if (map.contains(QStringLiteral("media_space_path")))
        mediaSpacePath = map.value(QStringLiteral("media_space_path")).toString();
    return true;
}

QVariant ExternalTriggerContext::toJSON() const
{
    QVariantMap map;
    if (locationID > 0)
        map.insert(QStringLiteral("location_db_id"), locationID);
    if (mediaSpaceID < 1) {
        if (!mediaSpaceUuid.isNull())
            map.insert(QStringLiteral("media_space_unique_id"), mediaSpaceUuid.toString(QUuid::WithoutBraces));
    } else {
        map.insert(QStringLiteral("media_space_db_id"), mediaSpaceID);
    }
    if (!mediaSpaceFolder.isNull())
        map.insert(QStringLiteral("media_space_folder"), mediaSpaceFolder);
    if (!mediaSpacePath.isEmpty())
        map.insert(QStringLiteral("media_space_path"), mediaSpacePath);
    return map;
}

bool ExternalTriggerContext::holdsAnything() const
{
    return locationID > 0 || !mediaSpaceFolder.isEmpty() || !mediaSpacePath.isEmpty() || mediaSpaceID > 0
        || !mediaSpaceUuid.isNull();
}

void ExternalTriggerContext::setFromLocation(const Quarn::LocationData& location)
{
    locationID = location.mediaSpaceLocationID();
    mediaSpaceUuid = location.mediaSpaceUuid();
    mediaSpaceFolder = location.userDirectory();
    mediaSpacePath = location.userPath();
}

void ExternalTriggerContext::setMediaSpaceUuid(const QUuid& uuid)
{
    mediaSpaceUuid = uuid;
}

} // namespace Automation
