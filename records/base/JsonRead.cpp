/*
 * Reads typed values out of parsed JSON maps and prepares a few values for writing. The number,
 * bool, text, map and list readers give false and leave the target alone when the key is missing,
 * and also warn when the value is of the wrong kind. Integers go through integerOf, which takes
 * exact whole numbers only, while uuids, times and colors hand a parsing lambda to readTextValue.
 * A null usually counts as a successful read and sets a default such as -1, 0, false or an empty
 * container.
 */
#include "records/base/JsonRead.h"

#include "core/util/Uuid.h"
#include "media/format/FrameSize.h"
#include "records/RecordsLogging.h"
#include "records/base/SystemData.h"

#include <QtCore/QDebug>

#include <cmath>
#include <limits>

namespace Quarn {
namespace JsonRead {

void warnWrongType(const char* record, const QString& key, const QVariant& value)
{
    qCWarning(Records::lcJson).nospace() << record << "::fromJSON: unusable value for \"" << key
                                         << "\": " << Records::quoted(value);
}

// One lookup: the value of the key, or null when missing.
static inline const QVariant* findValue(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    // Points into the map itself, so no variant is copied; it holds only as long as the map is not
    // changed.
    return it == map.constEnd() ? nullptr : &it.value();
}

// Accepts a value only when it is exactly a qint64. After false, out means nothing: a text that
// fails to parse has set it to 0.
static bool integerOf(const QVariant& value, qint64& out)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Long:
        out = value.toLongLong();
        return true;
    case QMetaType::ULongLong:
        // toLongLong would turn anything larger into a negative number.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        out = value.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // 3.0 passes as 3 and 3.5 is refused. The limit lies just under 2^53, up to which a double
        // holds every whole number exactly, and it keeps the cast to qint64 in range.
        if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.0e15)
            return false;
        out = qint64(number);
        return true;
    }
    case QMetaType::QString: {
        bool ok = false;
        // " 42 " gives 42; "", "4.0" and "0x2A" fail.
        out = value.toString().trimmed().toLongLong(&ok, 10);
        return ok;
    }
    default:
        return false;
    }
}

// The integer of a value found under key: null gives -1; a wrong value gives false with a warning.
static bool integerValue(const QVariant& found, const QString& key, qint64& value, const char* record)
{
    // A null QString also reports isNull(), so it is excluded here and ends in the warning below
    // instead of giving -1.
    if (found.isNull() && found.userType() != QMetaType::QString) {
        value = -1;
        return true;
    }
    qint64 number = 0;
    if (!integerOf(found, number)) {
        warnWrongType(record, key, found);
        return false;
    }
    value = number;
    return true;
}

bool read(const QVariantMap& map, const QString& key, qint64& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    return found && integerValue(*found, key, value, record);
}

bool read(const QVariantMap& map, const QString& key, int& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    qint64 number = value;
    if (!found || !integerValue(*found, key, number, record))
        return false;
    // integerValue only guarantees a qint64: 3000000000 gets this far and is refused here.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        warnWrongType(record, key, *found);
        return false;
    }
    value = int(number);
    return true;
}

bool read(const QVariantMap& map, const QString& key, uint& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    if (!found)
        return false;
    // Null is handled here rather than by integerValue, whose -1 would not fit an unsigned target.
    if (found->isNull() && found->userType() != QMetaType::QString) {
        value = 0;
        return true;
    }
    qint64 number = 0;
    if (!integerOf(*found, number) || number < 0 || number > std::numeric_limits<uint>::max()) {
        warnWrongType(record, key, *found);
        return false;
    }
    value = uint(number);
    return true;
}

bool read(const QVariantMap& map, const QString& key, bool& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    if (!found)
        return false;
    switch (found->userType()) {
    case QMetaType::Bool:
        value = found->toBool();
        return true;
    // Text has to be a word or a null text: "TRUE" gives true, but "1" ends in the warning,
    // although the number 1 gives true.
    case QMetaType::QString: {
        const QString text = found->toString();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            value = true;
            return true;
        }
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || SystemData::isNullText(text)) {
            value = false;
            return true;
        }
        break;
    }
    default: {
        if (found->isNull()) {
            value = false;
            return true;
        }
        qint64 number = 0;
        // Whole numbers other than 0 are true; 0.5 is not whole and gets the warning.
        if (integerOf(*found, number)) {
            value = number != 0;
            return true;
        }
        break;
    }
    }
    warnWrongType(record, key, *found);
    return false;
}

bool read(const QVariantMap& map, const QString& key, QString& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    if (!found)
        return false;
    switch (found->userType()) {
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(found->constData());
        value = SystemData::isNullText(text) ? QString() : text;
        return true;
    }
    // Containers are refused rather than flattened to text; numbers and booleans go to the default
    // branch, where 12 becomes "12".
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        warnWrongType(record, key, *found);
        return false;
    default:
        value = found->isNull() ? QString() : found->toString();
        return true;
    }
}

bool isEmptyText(const QString& text)
{
    return SystemData::isNullText(text);
}

bool read(const QVariantMap& map, const QString& key, QUuid& value, const char* record)
{
    return readTextValue(map, key, value, record, QMetaType::QUuid, [](const QString& text, QUuid& out) {
        const QUuid uuid(text);
        // QUuid gives the null uuid for text it cannot parse as well as for the null uuid written
        // out. Counting 32 zeros tells the two apart, so the written one is accepted.
        if (uuid.isNull() && text.count(QLatin1Char('0')) != 32)
            return false;
        out = uuid;
        return true;
    });
}

bool read(const QVariantMap& map, const QString& key, QDateTime& value, const char* record)
{
    return readTextValue(map, key, value, record, QMetaType::QDateTime, [](const QString& text, QDateTime& out) {
        bool ok = false;
        const QDateTime time = SystemData::dateTimeFromJSON(text, &ok);
        if (ok)
            out = time;
        return ok;
    });
}

bool read(const QVariantMap& map, const QString& key, QColor& value, const char* record)
{
    return readTextValue(map, key, value, record, QMetaType::QColor, [](const QString& text, QColor& out) {
        const QColor color(text);
        if (color.isValid())
            out = color;
        return color.isValid();
    });
}

void readFrameSize(const QVariantMap& map, Media::FrameSize& size, const char* record, bool& hasWidth, bool& hasHeight)
{
    // Starts from the current size, so a missing side keeps its value: 1920x1080 with only
    // "width": 1280 gives 1280x1080.
    int width = size.width();
    int height = size.height();
    hasWidth = read(map, QStringLiteral("width"), width, record);
    hasHeight = read(map, QStringLiteral("height"), height, record);
    // A null side reads as -1 and resets the whole size, not just that side.
    if (hasWidth || hasHeight)
        size = width < 0 || height < 0 ? Media::FrameSize() : Media::FrameSize(width, height);
}

bool readMap(const QVariantMap& map, const QString& key, QVariantMap& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    if (!found)
        return false;
    if (found->userType() == QMetaType::QVariantMap) {
        value = found->toMap();
        return true;
    }
    // Null empties the map and counts as read; a null QString does not and gets the warning.
    if (found->isNull() && found->userType() != QMetaType::QString) {
        value.clear();
        return true;
    }
    warnWrongType(record, key, *found);
    return false;
}

bool readList(const QVariantMap& map, const QString& key, QVariantList& value, const char* record)
{
    const QVariant* found = findValue(map, key);
    if (!found)
        return false;
    if (found->userType() == QMetaType::QVariantList || found->userType() == QMetaType::QStringList) {
        value = found->toList();
        return true;
    }
    if (found->isNull() && found->userType() != QMetaType::QString) {
        value.clear();
        return true;
    }
    warnWrongType(record, key, *found);
    return false;
}

// Stricter than readMap: null is refused with a warning too, and map is then left as it was.
bool recordMap(const QVariant& value, QVariantMap& map, const char* record)
{
    if (value.userType() == QMetaType::QVariantMap) {
        map = value.toMap();
        return true;
    }
    qCWarning(Records::lcJson).nospace() << record << "::fromJSON: not a map: " << Records::quoted(value);
    return false;
}

} // namespace JsonRead

namespace JsonWrite {

QVariant uuid(const QUuid& uuid)
{
    return uuid.isNull() ? QVariant() : QVariant(uuidToString(uuid));
}

QVariant color(const QColor& color)
{
    return color.isValid() ? QVariant(color.name()) : QVariant();
}

// The counterpart of integerValue: -1 is written as null, and null reads back as -1. Other
// negative numbers become null too.
QVariant index(int value)
{
    return value >= 0 ? QVariant(value) : QVariant();
}

// With MaskSecrets set, the mask replaces an empty value too.
QString secret(const QString& value, int options, const QString& mask)
{
    return (options & SystemData::MaskSecrets) ? mask : value;
}

} // namespace JsonWrite

} // namespace Quarn
