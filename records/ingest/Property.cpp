#include "records/ingest/Property.h"

#include "records/base/JsonValues.h"

#include <QtCore/QVariantMap>

namespace Quarn {

Property::~Property() = default;

bool Property::fromJSON(const QVariant& json)
{
    const QVariantMap map = json.toMap();
    const auto has = [&map](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&map](const char* key) { return map.value(QLatin1String(key)); };

    key = at("key").toString();
    name = at("name").toString();
    if (has("type"))
        type = QMetaType::type(at("type").toString().toLocal8Bit().constData());
    if (has("default_value")) {
        defaultValue = at("default_value");
        convertFromJSONValue(type, defaultValue);
    }
    if (has("options"))
        options = at("options");
    description = at("description").toString();
    group = at("group").toString();
    groupLabel = at("group_label").toString();
    if (has("position"))
        position = qint16(at("position").toInt());
    if (has("units"))
        units = at("units").toString();
    password = at("password").toBool();
    if (has("required"))
        required = at("required").toBool();
    if (has("visible"))
        visible = at("visible").toBool();
    for (const auto& [jsonKey, field] : {std::make_pair("readonly", &readOnly), std::make_pair("disabled", &disabled),
                                         std::make_pair("writeonce", &writeOnce)}) {
        if (has(jsonKey))
            *field = at(jsonKey).toBool();
    }
    if (has("minimum"))
        minimum = qint32(at("minimum").toInt());
    if (has("maximum"))
        maximum = qint32(at("maximum").toInt());
    return true;
}

QVariant Property::toJSON(int flags) const
{
    QVariantMap map;
    map.insert(QStringLiteral("key"), key);
    if (flags & KeyOnly)
        return map;
    map.insert(QStringLiteral("name"), name);
    const char* typeName = type == QMetaType::UnknownType ? nullptr : QMetaType::typeName(type);
    map.insert(QStringLiteral("type"), typeName ? QString::fromLatin1(typeName) : QString());
    if (!defaultValue.isNull()) {
        QVariant value = defaultValue;
        convertToJSONValue(type, value);
        map.insert(QStringLiteral("default_value"), value);
    }
    if (!options.isNull())
        map.insert(QStringLiteral("options"), options);
    const auto text = [&map](const char* jsonKey, const QString& value) {
        if (!value.isEmpty())
            map.insert(QLatin1String(jsonKey), value);
    };
    text("description", description);
    text("group", group);
    text("group_label", groupLabel);
    if (position >= 0)
        map.insert(QStringLiteral("position"), int(position));
    text("units", units);
    map.insert(QStringLiteral("password"), password);
    map.insert(QStringLiteral("required"), required);
    map.insert(QStringLiteral("visible"), visible);
    if (disabled)
        map.insert(QStringLiteral("disabled"), *disabled);
    if (readOnly)
        map.insert(QStringLiteral("readonly"), *readOnly);
    if (minimum)
        map.insert(QStringLiteral("minimum"), *minimum);
    if (maximum)
        map.insert(QStringLiteral("maximum"), *maximum);
    if (writeOnce)
        map.insert(QStringLiteral("writeonce"), *writeOnce);
    return map;
}

} // namespace Quarn
