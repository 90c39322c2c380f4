/*
 * Adds a media space uuid and a trigger context to the validity test and the JSON form of a search
 * result. Writing and reading both run the base class first and then handle the two extra keys.
 */
#include "services/automation/ExternalTriggerRequest.h"

#include <QtCore/QVariantMap>

namespace Automation {

ExternalTriggerRequest::~ExternalTriggerRequest() = default;

bool ExternalTriggerRequest::isValid() const
{
    return Search::Result::isValid() || !mediaSpaceUuid.isNull();
}

QVariant ExternalTriggerRequest::toJSON() const
{
    QVariantMap map = Search::Result::toJSON().toMap();
    if (!mediaSpaceUuid.isNull())
        map.insert(QStringLiteral("media_space_unique_id"), mediaSpaceUuid.toString(QUuid::WithoutBraces));
    if (context.holdsAnything())
        map.insert(QStringLiteral("context"), context.toJSON());
    return map;
}

bool ExternalTriggerRequest::fromJSON(const QVariant& value)
{
    if (!Search::Result::fromJSON(value))
        return false;
    const QVariantMap map = value.toMap();
    // An absent key keeps the uuid held before, while text that is no uuid makes it null.
    if (map.contains(QStringLiteral("media_space_unique_id")))
        mediaSpaceUuid = QUuid(map.value(QStringLiteral("media_space_unique_id")).toString());
    if (map.contains(QStringLiteral("context")))
        context.fromJSON(map.value(QStringLiteral("context")));
    return true;
}

} // namespace Automation
