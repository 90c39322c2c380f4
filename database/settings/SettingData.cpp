/*
 * Converts setting values to stored bytes and back. Simple types go through JSON text, and all
 * others through a QDataStream with a marker and a version in front. On reading, the first two
 * bytes choose the path, start() finds the format version, and plausible() walks the value once to
 * check it before Qt builds it in a second pass. The stream position is shared state: each pass
 * must begin at the first byte of the value.
 */
#include "database/settings/SettingData.h"

#include "database/DatabaseLogging.h"
#include "records/json/JsonText.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDebug>

namespace Database::SettingDataStream {

const char marker[] = "quarn";
// The type matters: a qint8 is written as one byte, which start() reads back as one byte. An int
// would take four and shift the value behind it.
const qint8 markedVersion = QDataStream::Qt_5_13;
const int unmarkedVersion = QDataStream::Qt_4_6;
const int userType = 1024;
// Bounds the recursion of plausible(), so deeply nested data cannot exhaust the stack; the
// outermost value has depth 0.
const int maxDepth = 64;

// Positions the stream after the marker and sets its version from it; without a marker the value
// starts at byte 0 in the older format.
void start(QDataStream& stream)
{
    stream.setVersion(markedVersion);
    QString text;
    stream >> text;
    if (stream.status() == QDataStream::Ok && text == QLatin1String(marker)) {
        qint8 version = 0;
        stream >> version;
        stream.setVersion(version);
        return;
    }
    // Trying a bare value as a marker string can leave a failed status, and a failed status sticks
    // until it is reset.
    stream.resetStatus();
    stream.device()->seek(0);
    stream.setVersion(unmarkedVersion);
}

qint64 remaining(const QDataStream& stream)
{
    return stream.device()->size() - stream.device()->pos();
}

// Walks one QVariant, checking every container count against the bytes left before Qt reserves room
// for that many elements; other values are read by Qt itself.
bool plausible(QDataStream& stream, int depth)
{
    // Moves the stream past the value it checks, so that the loops over container elements can go
    // on with the next one.
    if (depth > maxDepth)
        return false;
    const qint64 start = stream.device()->pos();
    quint32 type = 0;
    stream >> type;
    // Formats up to version 7 have no null flag behind the type id.
    if (stream.version() > 7) {
        quint8 isNull = 0;
        stream >> isNull;
    }
    if (stream.status() != QDataStream::Ok)
        return false;

    quint32 count = 0;
    switch (type) {
    case QMetaType::QVariantList:
        stream >> count;
        // Each element is at least a type id and a null flag.
        if (stream.status() != QDataStream::Ok || count > remaining(stream) / 5)
            return false;
        for (quint32 i = 0; i < count; ++i) {
            if (!plausible(stream, depth + 1))
                return false;
        }
        return true;
    case QMetaType::QStringList:
        stream >> count;
        // A string takes at least the 4 bytes of its length. With 20 bytes left, a count of 6 is
        // refused because 20 / 4 = 5.
        if (stream.status() != QDataStream::Ok || count > remaining(stream) / 4)
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString text;
            stream >> text;
            if (stream.status() != QDataStream::Ok)
                return false;
        }
        return true;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        stream >> count;
        // An entry is at least a key's 4-byte length plus a 5-byte value, which makes 9.
        if (stream.status() != QDataStream::Ok || count > remaining(stream) / 9)
            return false;
        for (quint32 i = 0; i < count; ++i) {
            QString key;
            stream >> key;
            if (stream.status() != QDataStream::Ok || !plausible(stream, depth + 1))
                return false;
        }
        return true;
    default: {
        // Back to the type id, since Qt reads the whole value, header included.
        stream.device()->seek(start);
        QVariant value;
        stream >> value;
        return stream.status() == QDataStream::Ok;
    }
    }
}

} // namespace Database::SettingDataStream

QByteArray variantToSettingData(const QString&, const QVariant& value)
{
    // These types must stay readable by jsonToVariant(), as settingDataToVariant() sends bytes
    // without two leading zeros there.
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return variantToJson(value);
    default:
        break;
    }
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(Database::SettingDataStream::markedVersion);
    stream << QString::fromLatin1(Database::SettingDataStream::marker) << Database::SettingDataStream::markedVersion
           << value;
    return data;
}

QVariant settingDataToVariant(const QByteArray& data)
{
    if (data.isEmpty())
        return QVariant();
    // The marker string starts with its length as four big-endian bytes, 10 for five UTF-16
    // characters: 00 00 00 0A. A bare value starts with its type id, which has two leading zero
    // bytes below 65536. The size test comes first because at(1) needs a second byte.
    if (data.size() >= 2 && data.at(0) == '\0' && data.at(1) == '\0')
        return dataToQVariant(data);
    return jsonToVariant(data);
}

QVariant dataToQVariant(const QByteArray& data)
{
    using namespace Database::SettingDataStream;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    start(stream);
    // 15 behind the marker (4 bytes of length, 10 of text, 1 of version), or 0 without it.
    const qint64 valueStart = buffer.pos();
    const int version = stream.version();

    quint32 type = 0;
    stream >> type;
    if (version > 7) {
        quint8 isNull = 0;
        stream >> isNull;
    }
    // A user type's header goes on with its type name. This looks only at the outermost value, to
    // name an unregistered type in the log; nested values are left to plausible().
    if (type == userType) {
        QByteArray name;
        stream >> name;
        if (name.endsWith('\0'))
            name.chop(1);
        if (QMetaType::type(name.constData()) == QMetaType::UnknownType) {
            qCWarning(Database::lcSettings, "dataToQVariant: type %s unknown to QVariant.", name.constData());
            return QVariant();
        }
    }

    // Reading the header of short data may have failed; without the reset that status would stick
    // and spoil the check that follows.
    stream.resetStatus();
    buffer.seek(valueStart);
    if (!plausible(stream, 0)) {
        qCWarning(Database::lcSettings) << "dataToQVariant: the value does not read";
        return QVariant();
    }
    // The check consumed the value, so the real read starts over from the same place.
    buffer.seek(valueStart);
    QVariant value;
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return QVariant();
    return value;
}
