/*
 * Writes custom values to JSON beside the names of their types and turns them back into typed
 * values on reading. customToJSON fills two maps under the same keys, though a value may lack a
 * type entry. customFromJSON pairs them up again, sends typed values through
 * CustomSystemDataRead::convert and stores the outcome with setCustomValue, whose key marks are
 * what a later ChangesOnly write selects by.
 */
#include "records/base/CustomSystemData.h"

#include "core/text/QuotedPrefix.h"
#include "records/RecordsLogging.h"
#include "records/base/JsonValues.h"
#include "records/json/JsonText.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <algorithm>

namespace Quarn {

namespace CustomSystemDataKeys {
const QString custom = QStringLiteral("custom");
const QString customTypes = QStringLiteral("customtypes");
} // namespace CustomSystemDataKeys

namespace CustomSystemDataWrite {

// True for an empty list too, which is then typed "QString" and reads back as an empty string
// list.
bool holdsOnlyTexts(const QVariantList& list)
{
    return std::all_of(list.cbegin(), list.cend(),
                       [](const QVariant& element) { return element.userType() == QMetaType::QString; });
}

} // namespace CustomSystemDataWrite

CustomSystemData::~CustomSystemData() = default;

// Marks the key even when the value is the same as before.
void CustomSystemData::setCustomValue(const QString& key, const QVariant& value)
{
    m_custom.insert(key, value);
    markCustomKeySet(key);
}

QVariant CustomSystemData::customToJSON(QVariantMap& map, int flags) const
{
    QVariantMap values;
    QVariantMap types;
    for (auto it = m_custom.constBegin(); it != m_custom.constEnd(); ++it) {
        if ((flags & ChangesOnly) && !isCustomKeySet(it.key()))
            continue;
        QVariant value = it.value();
        // Taken before the conversion, which may change the value's type; the type entry has to
        // name the stored one.
        const int type = value.userType();
        convertToJSONValue(type, value);
        values.insert(it.key(), value);
        // A null goes out without a type, and customFromJSON takes it back without a warning.
        if (!it.value().isValid() || type == QMetaType::Nullptr)
            continue;
        // Under "QString", convert gives a string list for a list, so this one name serves single
        // texts and lists of texts alike.
        if (type == QMetaType::QStringList) {
            types.insert(it.key(), QStringLiteral("QString"));
        } else if (type == QMetaType::QVariantList) {
            // Reading under "QString" turns every element into text; a list with any other element
            // goes without a type, which reading keeps as it is.
            if (CustomSystemDataWrite::holdsOnlyTexts(it.value().toList()))
                types.insert(it.key(), QStringLiteral("QString"));
        } else {
            types.insert(it.key(), QString::fromLatin1(it.value().typeName()));
        }
    }
    if (!values.isEmpty()) {
        map.insert(CustomSystemDataKeys::custom, values);
        if (!(flags & WithoutCustomTypes))
            map.insert(CustomSystemDataKeys::customTypes, types);
    }
    return map;
}

namespace CustomSystemDataRead {

// Where in the record a warning's value stands.
Records::QuotedForLog keyNote(const QString& key)
{
    return {QStringLiteral("(custom key %1)").arg(Core::quotedPrefix(key))};
}

bool isList(const QVariant& value)
{
    return value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList;
}

// Dates and times: null texts give the null value, others must parse.
bool readTime(QVariant& value, int type, const char* what, const QString& key)
{
    const QString text = value.toString();
    QVariant converted;
    if (SystemData::isNullText(text)) {
        // A null that still carries the wanted type, not an invalid variant.
        converted = QVariant(QVariant::Type(type));
    } else {
        converted = text;
        convertFromJSONValue(type, converted);
        const bool valid = type == QMetaType::QDate ? converted.toDate().isValid()
            : type == QMetaType::QTime              ? converted.toTime().isValid()
                                                    : converted.toDateTime().isValid();
        if (!valid) {
            qCWarning(Records::lcJson) << "customFromJSON can't convert:" << Records::quoted(text) << what
                                       << keyNote(key);
            // Leaves before value is assigned, which keeps the unreadable text for the caller.
            return false;
        }
    }
    value = converted;
    return true;
}

// The value converted to the type named; false when it does not convert (the value then stays as it was).
bool convert(QVariant& value, const QString& typeName, const QString& key)
{
    // UnknownType for a name Qt does not know; that goes to the default branch and fails after the
    // switch.
    const int type = QMetaType::type(typeName.toLatin1().constData());
    switch (type) {
    case QMetaType::QVariantMap:
        // Ends as text, not as a map: lists and maps become their JSON text, anything else its
        // plain text.
        value = isList(value) || value.userType() == QMetaType::QVariantMap ? QString::fromUtf8(variantToJson(value))
                                                                            : value.toString();
        return true;
    case QMetaType::QVariantList:
    case QMetaType::QString:
    case QMetaType::QStringList:
        // A list such as ["a", 1] becomes the string list "a", "1"; a single value becomes text.
        value = isList(value) ? QVariant(value.toStringList()) : QVariant(value.toString());
        return true;
    case QMetaType::QDate:
        return readTime(value, type, "to a date", key);
    case QMetaType::QTime:
        return readTime(value, type, "to a time", key);
    case QMetaType::QDateTime:
        return readTime(value, type, "to a datetime", key);
    case QMetaType::QUrl: {
        const QString text = value.toString();
        value = SystemData::isNullText(text) ? QUrl() : QUrl(text);
        return true;
    }
    default:
        break;
    }
    // Works on a copy because QVariant::convert clears the variant when it fails. Under "int", the
    // text "12" becomes 12, while "abc" is refused and stays text.
    QVariant converted = value;
    if (type == QMetaType::UnknownType || !converted.convert(type)) {
        qCWarning(Records::lcJson) << "customFromJSON failed to convert:" << Records::quoted(value)
                                   << "to type:" << Records::quoted(typeName) << keyNote(key);
        return false;
    }
    value = converted;
    return true;
}

} // namespace CustomSystemDataRead

// False only when a value fails to convert: a missing "custom", or one that is not a map, gives
// true. Stored keys that the map does not name stay as they are.
bool CustomSystemData::customFromJSON(const QVariantMap& map)
{
    const auto customIt = map.constFind(CustomSystemDataKeys::custom);
    if (customIt == map.constEnd())
        return true;
    if (customIt->userType() != QMetaType::QVariantMap) {
        if (!customIt->isNull())
            qCWarning(Records::lcJson) << "customFromJSON: \"custom\" is not a map:" << Records::quoted(*customIt);
        return true;
    }
    const QVariantMap values = customIt->toMap();
    // Empty when "customtypes" is missing, and each value then takes the branch without a type.
    const QVariantMap types = map.value(CustomSystemDataKeys::customTypes).toMap();
    bool ok = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QVariant value = it.value();
        const QString typeName = types.value(it.key()).toString();
        if (typeName.isEmpty()) {
            // A null has nothing to convert: only a real value without its type is worth a warning.
            if (!value.isNull())
                qCWarning(Records::lcJson)
                    << "customFromJSON can't convert:" << Records::quoted(value) << "- no type information supplied"
                    << CustomSystemDataRead::keyNote(it.key());
        } else if (!CustomSystemDataRead::convert(value, typeName, it.key())) {
            ok = false;
        }
        // Runs after a failed conversion too, with value still as it came.
        setCustomValue(it.key(), value);
    }
    return ok;
}

} // namespace Quarn
