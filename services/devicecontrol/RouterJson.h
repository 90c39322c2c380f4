#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace DeviceControl {

// A router record's number: absent reads as 0; false for anything but a whole number that fits an int.
bool readRouterInt(const QVariantMap& map, const QString& key, int* number);
// A router record's text: absent reads as empty; false for anything but a string.
bool readRouterText(const QVariantMap& map, const QString& key, QString* text);

} // namespace DeviceControl
