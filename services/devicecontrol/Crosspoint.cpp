#include "services/devicecontrol/Crosspoint.h"

namespace DeviceControl {

QVariantMap Crosspoint::toJSON() const
{
    return QVariantMap{{QStringLiteral("levels"), levels},
                       {QStringLiteral("input-id"), inputID},
                       {QStringLiteral("output-id"), outputID}};
}

bool Crosspoint::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    outputID = map.value(QStringLiteral("output-id")).toInt();
    inputID = map.value(QStringLiteral("input-id")).toInt();
    levels = map.value(QStringLiteral("levels")).toString();
    return true;
}

} // namespace DeviceControl
