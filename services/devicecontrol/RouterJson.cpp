/*
 * Reads single values of router records, giving a default for an absent key and failing, with the
 * output untouched, on a wrong type.
 */
#include "services/devicecontrol/RouterJson.h"

#include <cmath>

namespace DeviceControl {

bool readRouterInt(const QVariantMap& map, const QString& key, int* number)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd()) {
        *number = 0;
        return true;
    }
    const QVariant& value = found.value();
    // QVariant would also convert the string "12" or a boolean, so the type is tested before the
    // value.
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        break;
    default:
        return false;
    }
    const double d = value.toDouble();
    // A double holds every 32-bit integer exactly, so the limits are sharp: 2147483647 passes,
    // 2147483648 and 3.5 fail.
    if (!std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    *number = int(d);
    return true;
}

bool readRouterText(const QVariantMap& map, const QString& key, QString* text)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd()) {
        text->clear();
        return true;
    }
    // An explicit null counts as absent.
    if (found.value().userType() == QMetaType::Nullptr) {
        text->clear();
        return true;
    }
    if (found.value().userType() != QMetaType::QString)
        return false;
    *text = found.value().toString();
    return true;
}

} // namespace DeviceControl
