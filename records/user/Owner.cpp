#include "records/user/Owner.h"

#include "records/base/SystemData.h"

namespace Quarn {

QVariantMap Owner::toJSON() const
{
    return QVariantMap{{QStringLiteral("owner_id"), SystemData::idToJSON(m_id)},
                       {QStringLiteral("owner_name"), m_name}};
}

bool Owner::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    m_id = map.value(QStringLiteral("owner_id")).toInt();
    m_name = map.value(QStringLiteral("owner_name")).toString();
    return true;
}

} // namespace Quarn
