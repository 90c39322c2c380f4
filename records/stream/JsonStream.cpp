#include "records/stream/JsonStream.h"

#include "records/RecordsLogging.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace Records {

namespace {

constexpr int maxDepth = 32;
// A streamed QVariant is at least its 32-bit type id and its null flag.
constexpr qint64 minVariantBytes = 5;
// A streamed QString is at least its 32-bit length.
constexpr qint64 minStringBytes = 4;

qint64 offsetOf(const QDataStream& stream)
{
    return stream.device() ? stream.device()->pos() : -1;
}

bool readValue(QDataStream& stream, QVariant& value, int depth, const char* what);

// Wire is the type Qt streams, Held the one the variant holds.
template <typename Wire, typename Held> void readScalar(QDataStream& stream, QVariant& value)
{
    Wire wire{};
    stream >> wire;
    value = QVariant::fromValue(Held(wire));
}

template <typename Map> bool readMap(QDataStream& stream, Map& map, int depth, const char* what)
{
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || !StreamLists::countFits(stream, count, minStringBytes + minVariantBytes))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QVariant element;
        StreamLists::readText(stream, key, what);
        if (stream.status() != QDataStream::Ok || !readValue(stream, element, depth + 1, what))
            return false;
        map.insert(key, element);
    }
    return true;
}

bool readValue(QDataStream& stream, QVariant& value, int depth, const char* what)
{
    value = QVariant();
    quint32 typeId = 0;
    qint8 isNull = 0;
    stream >> typeId >> isNull;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (depth > maxDepth) {
        qCWarning(lcStream).nospace() << what << ": values nested deeper than " << maxDepth << " at offset "
                                      << offsetOf(stream);
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    switch (typeId) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Nullptr:
        value = QVariant::fromValue(nullptr);
        return true;
    case QMetaType::Bool:
        readScalar<bool, bool>(stream, value);
        break;
    case QMetaType::Int:
        readScalar<qint32, int>(stream, value);
        break;
    case QMetaType::UInt:
        readScalar<quint32, uint>(stream, value);
        break;
    case QMetaType::LongLong:
        readScalar<qint64, qlonglong>(stream, value);
        break;
    case QMetaType::ULongLong:
        readScalar<quint64, qulonglong>(stream, value);
        break;
    case QMetaType::Double:
        readScalar<double, double>(stream, value);
        break;
    case QMetaType::QString: {
        QString text;
        StreamLists::readText(stream, text, what);
        value = text;
        break;
    }
    case QMetaType::QStringList: {
        QStringList texts;
        StreamLists::read(stream, texts, what);
        value = texts;
        break;
    }
    case QMetaType::QVariantList: {
        quint32 count = 0;
        stream >> count;
        if (stream.status() != QDataStream::Ok || !StreamLists::countFits(stream, count, minVariantBytes))
            return false;
        QVariantList list;
        for (quint32 i = 0; i < count; ++i) {
            QVariant element;
            if (!readValue(stream, element, depth + 1, what))
                return false;
            list.append(element);
        }
        value = list;
        break;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        if (!readMap(stream, map, depth, what))
            return false;
        value = map;
        break;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash;
        if (!readMap(stream, hash, depth, what))
            return false;
        value = hash;
        break;
    }
    default:
        qCWarning(lcStream).nospace() << what << ": a value of type " << typeId << " at offset " << offsetOf(stream) - 5
                                      << " is not a JSON value";
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (stream.status() != QDataStream::Ok) {
        value = QVariant();
        return false;
    }
    return true;
}

} // namespace

bool readJsonVariant(QDataStream& stream, QVariant& value, const char* what)
{
    if (stream.version() < QDataStream::Qt_5_0) {
        qCWarning(lcStream).nospace() << what << ": stream version " << stream.version() << " is not read";
        stream.setStatus(QDataStream::ReadCorruptData);
        value = QVariant();
        return false;
    }
    if (readValue(stream, value, 0, what))
        return true;
    value = QVariant();
    return false;
}

} // namespace Records
