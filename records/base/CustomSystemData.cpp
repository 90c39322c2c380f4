#include "records/base/CustomSystemData.h"

#include "records/base/JsonValues.h"
#include "records/json/JsonText.h"

#include <QtCore/QDebug>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace Quarn {

namespace CustomSystemDataKeys {
const QString custom = QStringLiteral("custom");
const QString customTypes = QStringLiteral("customtypes");
} // namespace CustomSystemDataKeys

CustomSystemData::~CustomSystemData() = default;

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
        const int type = value.userType();
        convertToJSONValue(type, value);
        values.insert(it.key(), value);
        if (!it.value().isValid() || type == QMetaType::Nullptr)
            continue;
        const bool isList = type == QMetaType::QVariantList || type == QMetaType::QStringList;
        types.insert(it.key(), isList ? QStringLiteral("QString") : QString::fromLatin1(it.value().typeName()));
    }
    if (!values.isEmpty()) {
        map.insert(CustomSystemDataKeys::custom, values);
        if (!(flags & WithoutCustomTypes))
            map.insert(CustomSystemDataKeys::customTypes, types);
    }
    return map;
}

namespace CustomSystemDataRead {

bool isList(const QVariant& value)
{
    return value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList;
}

// Dates and times: null texts give the null value, others must parse.
bool readTime(QVariant& value, int type, const char* what)
{
    const QString text = value.toString();
    QVariant converted;
    if (SystemData::isNullText(text)) {
        converted = QVariant(QVariant::Type(type));
    } else {
        converted = text;
        convertFromJSONValue(type, converted);
        const bool valid = type == QMetaType::QDate ? converted.toDate().isValid()
            : type == QMetaType::QTime              ? converted.toTime().isValid()
                                                    : converted.toDateTime().isValid();
        if (!valid) {
            qWarning().noquote() << "customFromJSON can't convert:" << text << what;
            return false;
        }
    }
    value = converted;
    return true;
}

// The value converted to the type named; false when it does not convert (the value then stays as it was).
bool convert(QVariant& value, const QString& typeName)
{
    const int type = QMetaType::type(typeName.toLatin1().constData());
    switch (type) {
    case QMetaType::QVariantMap:
        value = isList(value) || value.userType() == QMetaType::QVariantMap ? QString::fromUtf8(variantToJson(value))
                                                                            : value.toString();
        return true;
    case QMetaType::QVariantList:
    case QMetaType::QString:
    case QMetaType::QStringList:
        value = isList(value) ? QVariant(value.toStringList()) : QVariant(value.toString());
        return true;
    case QMetaType::QDate:
        return readTime(value, type, "to a date");
    case QMetaType::QTime:
        return readTime(value, type, "to a time");
    case QMetaType::QDateTime:
        return readTime(value, type, "to a datetime");
    case QMetaType::QUrl: {
        const QString text = value.toString();
        value = SystemData::isNullText(text) ? QUrl() : QUrl(text);
        return true;
    }
    default:
        break;
    }
    QVariant converted = value;
    if (type == QMetaType::UnknownType || !converted.convert(type)) {
        qWarning().noquote() << "customFromJSON failed to convert:" << value.toString() << "to type:" << typeName;
        return false;
    }
    value = converted;
    return true;
}

} // namespace CustomSystemDataRead

bool CustomSystemData::customFromJSON(const QVariantMap& map)
{
    const auto customIt = map.constFind(CustomSystemDataKeys::custom);
    if (customIt == map.constEnd())
        return true;
    if (customIt->userType() != QMetaType::QVariantMap) {
        if (!customIt->isNull())
            qWarning() << "customFromJSON: \"custom\" is not a map:" << *customIt;
        return true;
    }
    const QVariantMap values = customIt->toMap();
    const QVariantMap types = map.value(CustomSystemDataKeys::customTypes).toMap();
    bool ok = true;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        QVariant value = it.value();
        const QString typeName = types.value(it.key()).toString();
        if (typeName.isEmpty()) {
            // A null has nothing to convert: only a real value without its type is worth a warning.
            if (!value.isNull())
                qWarning().noquote() << "customFromJSON can't convert:" << value.toString()
                                     << "- no type information supplied";
        } else if (!CustomSystemDataRead::convert(value, typeName)) {
            ok = false;
        }
        setCustomValue(it.key(), value);
    }
    return ok;
}

} // namespace Quarn
