/*
 * Reads a router input from JSON and moves it through a data stream. The type and its stream
 * operators are registered at load time, so that a QVariant holding an input can be serialised.
 */
#include "services/devicecontrol/DeviceInput.h"

#include "services/devicecontrol/RouterJson.h"

#include <QtCore/QDataStream>
#include <QtCore/QVariantMap>

namespace DeviceControl {

namespace {

[[maybe_unused]] const int deviceInputType = [] {
    const int type = qRegisterMetaType<DeviceInput>("DeviceControl::DeviceInput");
    qRegisterMetaTypeStreamOperators<DeviceInput>("DeviceControl::DeviceInput");
    return type;
}();

} // namespace

bool DeviceInput::fromJSON(const QVariant& value)
{
    if (value.userType() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    int readId = 0;
    QString readName;
    // The key has an underscore here, whereas a crosspoint spells its own with a hyphen, input-id.
    if (!readRouterInt(map, QStringLiteral("input_id"), &readId)
        || !readRouterText(map, QStringLiteral("mnemonic"), &readName))
        return false;
    id = readId;
    name = readName;
    return true;
}

QDataStream& operator<<(QDataStream& stream, const DeviceInput& input)
{
    return stream << qint32(input.id) << input.name;
}

QDataStream& operator>>(QDataStream& stream, DeviceInput& input)
{
    qint32 id = -1;
    QString name;
    stream >> id >> name;
    // A stream that ends early leaves the record as it was, and the caller learns of it from the
    // stream's status.
    if (stream.status() == QDataStream::Ok) {
        input.id = id;
        input.name = name;
    }
    return stream;
}

} // namespace DeviceControl
