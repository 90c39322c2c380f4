#include "records/stream/JsonStream.h"

#include "records/RecordsLogging.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QLocale>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>
#include <QtGui/QColor>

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

// Which values a reading takes: those of JSON, or those of a stored search's filters too.
enum class StreamValues { Json, Stored };

bool readValue(QDataStream& stream, QVariant& value, int depth, StreamValues values, const char* what);

bool refuseStoredValue(QDataStream& stream, const char* what, const char* fault, qint64 offset)
{
    qCWarning(lcStream).nospace() << what << ": " << fault << " at offset " << offset;
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// A time zone as Qt streams it: its id, or "OffsetFromUtc" and the fields of a zone of a fixed offset.
// Qt's own reading opens the id as a file under the zone folder, "../" and all: an id is looked up
// only when the system lists it.
bool readStoredTimeZone(QDataStream& stream, QTimeZone& zone, const char* what)
{
    QString id;
    StreamLists::readText(stream, id, what);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (id != QLatin1String("OffsetFromUtc")) {
        if (QTimeZone::isTimeZoneIdAvailable(id.toUtf8()))
            zone = QTimeZone(id.toUtf8());
        return true;
    }
    qint32 seconds = 0;
    QString name;
    QString abbreviation;
    qint32 country = 0;
    QString comment;
    StreamLists::readText(stream, id, what);
    stream >> seconds;
    StreamLists::readText(stream, name, what);
    StreamLists::readText(stream, abbreviation, what);
    stream >> country;
    StreamLists::readText(stream, comment, what);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (QTimeZone::isTimeZoneIdAvailable(id.toUtf8())) {
        zone = QTimeZone(id.toUtf8());
        return true;
    }
    if (country < QLocale::AnyCountry || country > QLocale::LastCountry)
        country = QLocale::AnyCountry;
    // A custom zone beyond 14 hours is invalid.
    zone = QTimeZone(id.toUtf8(), seconds, name, abbreviation, QLocale::Country(country), comment);
    return true;
}

// A date-time as Qt streams it in each version, refusing what Qt would keep broken.
bool readStoredDateTime(QDataStream& stream, QDateTime& dateTime, const char* what)
{
    const qint64 offset = offsetOf(stream);
    QDate date;
    QTime time;
    qint8 spec = 0;
    stream >> date >> time >> spec;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (stream.version() >= QDataStream::Qt_5_2) {
        switch (spec) {
        case Qt::LocalTime:
        case Qt::UTC:
            dateTime = QDateTime(date, time, Qt::TimeSpec(spec));
            return true;
        case Qt::OffsetFromUTC: {
            qint32 seconds = 0;
            stream >> seconds;
            if (stream.status() != QDataStream::Ok)
                return false;
            if (seconds < QTimeZone::MinUtcOffsetSecs || seconds > QTimeZone::MaxUtcOffsetSecs)
                return refuseStoredValue(stream, what, "a date-time's offset from UTC is beyond 14 hours", offset);
            dateTime = QDateTime(date, time, Qt::OffsetFromUTC, seconds);
            return true;
        }
        case Qt::TimeZone: {
            QTimeZone zone;
            if (!readStoredTimeZone(stream, zone, what))
                return false;
            if (!zone.isValid())
                return refuseStoredValue(stream, what, "a date-time's time zone is unknown here", offset);
            dateTime = QDateTime(date, time, zone);
            return true;
        }
        default:
            return refuseStoredValue(stream, what, "a date-time's time spec is unknown", offset);
        }
    }
    if (stream.version() == QDataStream::Qt_5_0) {
        // Qt 5.0 wrote every date-time in UTC beside the spec it was in.
        if (spec != Qt::LocalTime && spec != Qt::UTC)
            return refuseStoredValue(stream, what, "a date-time's time spec is unknown", offset);
        dateTime = QDateTime(date, time, Qt::UTC).toTimeSpec(Qt::TimeSpec(spec));
        return true;
    }
    // Qt 4 and 5.1 wrote -1 to 1 for local time, 2 for UTC.
    if (spec < -1 || spec > 2)
        return refuseStoredValue(stream, what, "a date-time's time spec is unknown", offset);
    dateTime = QDateTime(date, time, spec == 2 ? Qt::UTC : Qt::LocalTime);
    return true;
}

// A colour: a spec byte, then five 16-bit fields; Qt takes any spec and any hue as they come.
bool readStoredColour(QDataStream& stream, QColor& colour, const char* what)
{
    const qint64 offset = offsetOf(stream);
    constexpr int colourBytes = 11;
    char bytes[colourBytes];
    if (stream.readRawData(bytes, colourBytes) != colourBytes) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    QDataStream fields(QByteArray::fromRawData(bytes, colourBytes));
    fields.setVersion(stream.version());
    fields.setByteOrder(stream.byteOrder());
    qint8 spec = 0;
    quint16 alpha = 0;
    quint16 hue = 0;
    fields >> spec >> alpha >> hue;
    if (spec < QColor::Invalid || spec > QColor::Hsl)
        return refuseStoredValue(stream, what, "a colour's spec is unknown", offset);
    // Hues count hundredths of a degree; the largest value marks a colour without one.
    if ((spec == QColor::Hsv || spec == QColor::Hsl) && hue > 35999 && hue != 0xFFFF)
        return refuseStoredValue(stream, what, "a colour's hue is out of range", offset);
    QDataStream whole(QByteArray::fromRawData(bytes, colourBytes));
    whole.setVersion(stream.version());
    whole.setByteOrder(stream.byteOrder());
    whole >> colour;
    return whole.status() == QDataStream::Ok;
}

// Wire is the type Qt streams, Held the one the variant holds.
template <typename Wire, typename Held> void readScalar(QDataStream& stream, QVariant& value)
{
    Wire wire{};
    stream >> wire;
    value = QVariant::fromValue(Held(wire));
}

template <typename Map> bool readMap(QDataStream& stream, Map& map, int depth, StreamValues values, const char* what)
{
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || !StreamLists::countFits(stream, count, minStringBytes + minVariantBytes))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QVariant element;
        StreamLists::readText(stream, key, what);
        if (stream.status() != QDataStream::Ok || !readValue(stream, element, depth + 1, values, what))
            return false;
        map.insert(key, element);
    }
    return true;
}

bool readValue(QDataStream& stream, QVariant& value, int depth, StreamValues values, const char* what)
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
            if (!readValue(stream, element, depth + 1, values, what))
                return false;
            list.append(element);
        }
        value = list;
        break;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        if (!readMap(stream, map, depth, values, what))
            return false;
        value = map;
        break;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash;
        if (!readMap(stream, hash, depth, values, what))
            return false;
        value = hash;
        break;
    }
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QColor:
        if (values == StreamValues::Stored) {
            if (typeId == QMetaType::QDate) {
                QDate date;
                stream >> date;
                value = date;
            } else if (typeId == QMetaType::QTime) {
                QTime time;
                stream >> time;
                value = time;
            } else if (typeId == QMetaType::QDateTime) {
                QDateTime dateTime;
                if (!readStoredDateTime(stream, dateTime, what))
                    return false;
                value = dateTime;
            } else {
                QColor colour;
                if (!readStoredColour(stream, colour, what))
                    return false;
                value = colour;
            }
            break;
        }
        Q_FALLTHROUGH();
    default:
        qCWarning(lcStream).nospace() << what << ": a value of type " << typeId << " at offset "
                                      << offsetOf(stream)
                - 5 << (values == StreamValues::Json ? " is not a JSON value" : " is not a stored value");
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

namespace {

bool readBoundedVariant(QDataStream& stream, QVariant& value, StreamValues values, int oldestVersion, const char* what)
{
    if (stream.version() < oldestVersion) {
        qCWarning(lcStream).nospace() << what << ": stream version " << stream.version() << " is not read";
        stream.setStatus(QDataStream::ReadCorruptData);
        value = QVariant();
        return false;
    }
    if (readValue(stream, value, 0, values, what))
        return true;
    value = QVariant();
    return false;
}

} // namespace

bool readJsonVariant(QDataStream& stream, QVariant& value, const char* what)
{
    return readBoundedVariant(stream, value, StreamValues::Json, QDataStream::Qt_5_0, what);
}

bool readStoredVariant(QDataStream& stream, QVariant& value, const char* what)
{
    // The type ids read here are those of Qt 4 too; the null flag came with Qt 4.2.
    return readBoundedVariant(stream, value, StreamValues::Stored, QDataStream::Qt_4_2, what);
}

} // namespace Records
