#include "services/devicecontrol/DeviceInput.h"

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
    const QVariantMap map = value.toMap();
    id = map.value(QStringLiteral("input_id")).toInt();
    name = map.value(QStringLiteral("mnemonic")).toString();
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
    if (stream.status() == QDataStream::Ok) {
        input.id = id;
        input.name = name;
    }
    return stream;
}

} // namespace DeviceControl
