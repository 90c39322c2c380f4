#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QDataStream;

namespace DeviceControl {

// One input of a video router: its number and mnemonic.
class DeviceInput
{
public:
    QString name;
    int id = -1;

    // Missing keys read as 0 and empty; false, changing nothing, for a value that is not an object or
    // a key of the wrong type (an id that is not a whole number in range, a text that is not a string).
    bool fromJSON(const QVariant& value);
};

// The id as a 32-bit int, then the name.
QDataStream& operator<<(QDataStream& stream, const DeviceInput& input);
QDataStream& operator>>(QDataStream& stream, DeviceInput& input);

} // namespace DeviceControl

Q_DECLARE_METATYPE(DeviceControl::DeviceInput)
