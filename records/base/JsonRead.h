#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>

namespace Media {
class FrameSize;
}

namespace Quarn {

// Typed reads of one key of a record's JSON map, shared by every fromJSON. Each gives true when the
// key is present with a usable value, so that the caller marks the field: JSON null counts and
// gives the empty value of the type (-1 for ints, the empty text, an invalid date-time, colour or
// null uuid). A value of the wrong type logs a warning naming the record and the key, leaves the
// target as it was and gives false.
namespace JsonRead {

// Ints, 64-bit ints and unsigned ints: numbers with an integral value, or decimal text.
bool read(const QVariantMap& map, const QString& key, int& value, const char* record);
bool read(const QVariantMap& map, const QString& key, qint64& value, const char* record);
bool read(const QVariantMap& map, const QString& key, uint& value, const char* record);
// Booleans: true, false, numbers (non-zero is true), and the texts "true" and "false".
bool read(const QVariantMap& map, const QString& key, bool& value, const char* record);
// Texts: strings and numbers; texts that read as empty ("null", "nan", "undefined") give the empty text.
bool read(const QVariantMap& map, const QString& key, QString& value, const char* record);
// Uuid text with or without braces; text that is no uuid is a wrong value.
bool read(const QVariantMap& map, const QString& key, QUuid& value, const char* record);
// ISO 8601 text.
bool read(const QVariantMap& map, const QString& key, QDateTime& value, const char* record);
// A colour name ("#rrggbb", "red").
bool read(const QVariantMap& map, const QString& key, QColor& value, const char* record);

// "width" and "height" into a frame size (a negative side gives the null size); each flag says
// whether its key was read.
void readFrameSize(const QVariantMap& map, Media::FrameSize& size, const char* record, bool& hasWidth, bool& hasHeight);

// The value of a key that must hold a map or a list; a missing key or null gives an empty one.
bool readMap(const QVariantMap& map, const QString& key, QVariantMap& value, const char* record);
bool readList(const QVariantMap& map, const QString& key, QVariantList& value, const char* record);

// The map of a record's whole JSON value; false, with a warning, when it is no map.
bool recordMap(const QVariant& value, QVariantMap& map, const char* record);

void warnWrongType(const char* record, const QString& key, const QVariant& value);
// The texts the services send for "no value" ("null", "nan", "undefined", …).
bool isEmptyText(const QString& text);

// The shape shared by the values that JSON carries as text: a value of the type itself (nativeType,
// or QMetaType::UnknownType for none), null and the texts that read as empty give the empty value,
// any other text must be accepted by parse (bool(const QString&, T&)); anything else is a wrong value.
template <typename T, typename Parse>
bool readTextValue(const QVariantMap& map, const QString& key, T& value, const char* record, int nativeType,
                   Parse parse)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return false;
    if (nativeType != QMetaType::UnknownType && found->userType() == nativeType) {
        value = found->template value<T>();
        return true;
    }
    if (found->isNull() && found->userType() != QMetaType::QString) {
        value = T();
        return true;
    }
    if (found->userType() == QMetaType::QString) {
        const QString text = found->toString();
        if (isEmptyText(text)) {
            value = T();
            return true;
        }
        if (parse(text, value))
            return true;
    }
    warnWrongType(record, key, *found);
    return false;
}

} // namespace JsonRead

// Writers of the values that every record writes the same way.
namespace JsonWrite {

// The uuid as 36-character text without braces; the null uuid is null.
QVariant uuid(const QUuid& uuid);
// The colour's "#rrggbb" name; an invalid colour is null.
QVariant color(const QColor& color);
// A count or index that may be 0: null when negative.
QVariant index(int value);
// The secret, or the mask in its place when options hold 0x40 (the form for logs).
QString secret(const QString& value, int options, const QString& mask = QStringLiteral("******"));

} // namespace JsonWrite

} // namespace Quarn
