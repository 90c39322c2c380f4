/*
 * Maps a crosspoint to and from its JSON object. The reader passes the three keys to the typed
 * readers for router records, which tell an absent key from one of the wrong type.
 */
#include "services/devicecontrol/Crosspoint.h"

#include "services/devicecontrol/RouterJson.h"

namespace DeviceControl {

QVariantMap Crosspoint::toJSON() const
{
    return QVariantMap{{QStringLiteral("levels"), levels},
                       {QStringLiteral("input-id"), inputID},
                       {QStringLiteral("output-id"), outputID}};
}

bool Crosspoint::fromJSON(const QVariant& value)
{
    if (value.userType() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    int output = 0;
    int input = 0;
    QString readLevels;
    if (!readRouterInt(map, QStringLiteral("output-id"), &output)
        || !readRouterInt(map, QStringLiteral("input-id"), &input)
        || !readRouterText(map, QStringLiteral("levels"), &readLevels))
        return false;
    // Stored only after all three reads succeeded, so a failure never mixes old and new routing.
    outputID = output;
    inputID = input;
    levels = readLevels;
    return true;
}

} // namespace DeviceControl
