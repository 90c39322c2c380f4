#include "records/ingest/SourceProperty.h"

#include <QtCore/QVariantMap>

namespace Ingest {

SourceProperty::~SourceProperty() = default;

bool SourceProperty::fromJSON(const QVariant& json)
{
    if (!Property::fromJSON(json))
        return false;
    value = json.toMap().value(QStringLiteral("value"));
    return true;
}

QVariant SourceProperty::toJSON(int flags) const
{
    QVariantMap map = Property::toJSON(flags).toMap();
    map.insert(QStringLiteral("value"), value ? *value : QVariant());
    return map;
}

} // namespace Ingest
