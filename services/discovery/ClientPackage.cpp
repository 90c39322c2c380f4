#include "services/discovery/ClientPackage.h"

#include <QtCore/QVariantMap>

bool ClientPackage::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    product = Quarn::appFromInternalName(map.value(QStringLiteral("product")).toString());
    version = Version::fromString(map.value(QStringLiteral("version")).toString());
    build = map.value(QStringLiteral("build")).toString();
    platform = map.value(QStringLiteral("platform")).toString();
    filename = map.value(QStringLiteral("filename")).toString();
    local_url = map.value(QStringLiteral("local_url")).toString();
    gateway_url = map.value(QStringLiteral("gateway_url")).toString();
    return true;
}
