/*
 * Reads and writes custom metadata fields and configurations, users, images and shared resources
 * through the metadata service. A getter turns its key into a request path, and an id or key that
 * fails its check gives a default record with no request sent. Replies pass through jsonToVariant
 * or the shared record helpers into records. Change marks tie reads to updates: they are cleared
 * after a successful PUT and, in several getters, after parsing, so that an update sends just what
 * was changed since.
 */
#include "services/ServicesLogging.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataReads.h"
#include "services/metadata/MetadataSupport.h"

#include <QtCore/QVariantMap>

using namespace Metadata::Support;

// A value that is not a map counts as an empty one, so the struct's initial values (id -1,
// isEnabled true, isPublic true) do not survive the call: they become 0 and false.
bool readConfigurationBasicDetails(CustomMetaDataConfigurationBasicDetails& details, const QVariant& value)
{
    const QVariantMap map = value.toMap();
    details.id = map.value(QStringLiteral("configuration_id")).toInt();
    details.name = map.value(QStringLiteral("name")).toString();
    details.isDefault = map.value(QStringLiteral("is_default")).toBool();
    details.isEnabled = map.value(QStringLiteral("is_enabled")).toBool();
    details.isPublic = map.value(QStringLiteral("is_public")).toBool();
    return true;
}

namespace Metadata {

QList<Quarn::CustomMetaDataFieldData> JSONClient::getCustomMetaDataFields(const QString& extends)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/custom_metadata_fields?extends=%1").arg(encodedQueryValue(extends)), &lastError,
                     reply))
        return {};
    // An empty list can mean either a failed request or no matching fields; the last error tells
    // them apart.
    return recordsFromList<Quarn::CustomMetaDataFieldData>(replyToList(reply));
}

QList<Quarn::CustomMetaDataFieldData> JSONClient::getAllCustomMetaDataFields()
{
    return getCustomMetaDataFields(QStringLiteral("all"));
}

Quarn::CustomMetaDataFieldData JSONClient::getCustomMetaDataField(int id)
{
    return getCustomMetaDataField(QVariant(id));
}

// The variant's type decides the lookup: integers and byte arrays address one field by path, while
// text searches by name. A uuid passed as a QString is therefore looked up as a name.
Quarn::CustomMetaDataFieldData JSONClient::getCustomMetaDataField(const QVariant& key)
{
    Util::JSONClientLastError lastError(this);
    QString path;
    switch (key.type()) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
        // The range is checked on the 64-bit value because toInt would not keep a larger one:
        // 3000000000 exceeds INT_MAX (2147483647), so path stays empty and no request goes out.
        if (key.toLongLong() > 0 && key.toLongLong() <= INT_MAX)
            path = QStringLiteral("/custom_metadata_fields/%1").arg(key.toInt());
        break;
    case QVariant::ByteArray: {
        // QUuid reads the bytes as the uuid's text form, with or without braces. Bytes that do not
        // parse give a null uuid and leave path empty.
        const QUuid uuid(key.toByteArray());
        if (!uuid.isNull())
            path = QStringLiteral("/custom_metadata_fields/%1").arg(uuid.toString(QUuid::WithoutBraces));
        break;
    }
    case QVariant::String: {
        // The name is encoded because it sits in a query: a raw "&" in "a&b" would end the value
        // early, while "a%26b" keeps it whole.
        path = QStringLiteral("/custom_metadata_fields?name=") + encodedQueryValue(key.toString());
        break;
    }
    default:
        break;
    }
    Quarn::CustomMetaDataFieldData field;
    if (path.isEmpty())
        return field;
    QByteArray reply;
    if (!doGetSimple(path, &lastError, reply))
        return field;
    // Marks are cleared once the reply has been read, so that values from the service do not count
    // as edits in a later updateCustomMetaDataField.
    if (field.fromJSON(jsonToVariant(reply)))
        field.clearSetFields();
    return field;
}

bool JSONClient::updateCustomMetaDataField(Quarn::CustomMetaDataFieldData& field, bool allFields)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateCustomMetaDataField", field.id()))
        return false;
    QByteArray reply;
    // The Support:: qualifier is required: the bool parameter allFields hides the function of the
    // same name.
    if (!doPut(QStringLiteral("/custom_metadata_fields/%1").arg(field.id()), &lastError,
               allFields ? Support::allFields(field) : changedFields(field), reply))
        return false;
    // Reached only after a successful PUT; after a failure the marks remain, so a repeated call
    // sends the same changes again.
    field.clearSetFields();
    return true;
}

Quarn::CustomMetaDataConfigurationData JSONClient::getCustomMetaDataConfiguration(int id, bool sort)
{
    Util::JSONClientLastError lastError(this);
    Quarn::CustomMetaDataConfigurationData configuration;
    // Ids start at 1; for anything lower the caller gets the default configuration without a
    // request.
    if (id <= 0)
        return configuration;
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/custom_metadata_configurations/%1?sort=%2").arg(id).arg(trueOrFalse(sort)),
                     &lastError, reply))
        return configuration;
    configuration.fromJSON(jsonToVariant(reply));
    configuration.clearSetFields();
    return configuration;
}

QList<CustomMetaDataConfigurationBasicDetails> JSONClient::getAllCustomMetaDataConfigurationsBasicDetails()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/custom_metadata_configurations?basic=true"), &lastError, reply))
        return {};
    QList<CustomMetaDataConfigurationBasicDetails> list;
    // A reply that is not a list converts to an empty one, which the caller sees as no
    // configurations.
    const QVariantList values = jsonToVariant(reply).toList();
    for (const QVariant& value : values) {
        CustomMetaDataConfigurationBasicDetails details;
        // The result can be ignored because it is true for any value. Each element of the reply
        // adds one entry, even an element that is not a map.
        readConfigurationBasicDetails(details, value);
        list.append(details);
    }
    return list;
}

QList<Quarn::MetadataMapping> JSONClient::getMetadataMappings(bool enabled, bool allowManualImport)
{
    Util::JSONClientLastError lastError(this);
    QList<Quarn::MetadataMapping> mappings;
    const QList<Quarn::MetadataMapping> all
        = getRecordList<Quarn::MetadataMapping>(*this, QStringLiteral("/metadata/mappings"), &lastError);
    for (const Quarn::MetadataMapping& mapping : all) {
        // Both flags must match exactly, and the filtering is done here on the full list. With
        // (true, false), a mapping that is enabled and also allows manual import is left out, so
        // getting all enabled mappings takes two calls.
        if (mapping.isEnabled() == enabled && mapping.allowManualImport() == allowManualImport)
            mappings.append(mapping);
    }
    return mappings;
}

QList<Quarn::UserData> JSONClient::usersFromVariant(const QVariant& value)
{
    // A lone user arrives as a map, for which toList would give an empty list; wrapping it yields
    // a list of one instead.
    return recordsFromList<Quarn::UserData>(value.type() == QVariant::List ? value.toList() : QVariantList{value});
}

QList<Quarn::UserData> JSONClient::getAllUsersBasicDetails()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/users?details=basic"), &lastError, reply))
        return {};
    return usersFromVariant(jsonToVariant(reply));
}

Quarn::UserData JSONClient::getUser(const QString& userName)
{
    Util::JSONClientLastError lastError(this);
    return getRecord<Quarn::UserData>(*this, QStringLiteral("/users?username=%1").arg(encodedQueryValue(userName)),
                                      &lastError);
}

bool JSONClient::updateUser(Quarn::UserData& user)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateUser", user.userID()))
        return false;
    // The picture is uploaded only when it is marked and present. A marked field with a null image
    // skips this block and stays marked, so it goes out with the PUT.
    if (user.isFieldSet(Quarn::UserData::FieldThumbnail) && !user.thumbnailImage().isNull()) {
        const QString name = setThumbnail(UserThumbnail, user.userID(), user.thumbnailImage());
        user.setThumbnail(name);
        // Unmarking must follow setThumbnail, so that the field is unmarked when changedFields
        // gathers what the PUT sends.
        user.unmarkFieldSet(Quarn::UserData::FieldThumbnail);
    }
    QByteArray reply;
    if (!doPut(QStringLiteral("/users/%1").arg(user.userID()), &lastError, changedFields(user), reply))
        return false;
    user.clearSetFields();
    return true;
}

Quarn::ImageEssenceData JSONClient::getImage(int id)
{
    return getImage(QVariant(id));
}

// Accepts fewer key types than getCustomMetaDataField: an unsigned integer or a byte array gives a
// default image, and text is taken as a uuid, not as a name.
Quarn::ImageEssenceData JSONClient::getImage(const QVariant& key)
{
    Util::JSONClientLastError lastError(this);
    QString path;
    if (key.type() == QVariant::Int || key.type() == QVariant::LongLong) {
        if (key.toLongLong() > 0 && key.toLongLong() <= INT_MAX)
            path = QStringLiteral("/images/%1").arg(key.toInt());
    } else if (key.type() == QVariant::String) {
        // Text that is not a uuid gives a null one and so no request. Braces are accepted in the
        // key but dropped from the path.
        const QUuid uuid(key.toString());
        if (!uuid.isNull())
            path = QStringLiteral("/images/%1").arg(uuid.toString(QUuid::WithoutBraces));
    }
    if (path.isEmpty())
        return Quarn::ImageEssenceData();
    // The accept type lets the service answer with a serialized QVariant when this client prefers
    // that form.
    return getRecord<Quarn::ImageEssenceData>(*this, path, &lastError, variantAccept());
}

bool JSONClient::createSharedResource(Quarn::SharedResourceData& resource)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doPost(QStringLiteral("/shared_resources"), &lastError, allFields(resource), reply))
        return false;
    // The reply is read back into the caller's resource, so what the service returned for it, such
    // as its id, replaces the local values. False can also mean that the POST succeeded but its
    // reply could not be read.
    return resource.fromJSON(jsonToVariant(reply));
}

Quarn::SharedResourceData JSONClient::getSharedResource(int id)
{
    Util::JSONClientLastError lastError(this);
    Quarn::SharedResourceData resource;
    if (id <= 0)
        return resource;
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/shared_resources/%1").arg(id), &lastError, reply))
        return resource;
    resource.fromJSON(jsonToVariant(reply));
    // Without this, values just read could be sent back as changes by updateSharedResource.
    resource.clearSetFields();
    return resource;
}

bool JSONClient::updateSharedResource(Quarn::SharedResourceData& resource)
{
    Util::JSONClientLastError lastError(this);
    // The check precedes the PUT because the path is built from the resource's id, which a record
    // not yet created lacks.
    if (refuseUnstoredRecord(lastError, "updateSharedResource", resource.id()))
        return false;
    QByteArray reply;
    if (!doPut(QStringLiteral("/shared_resources/%1").arg(resource.id()), &lastError, changedFields(resource), reply))
        return false;
    resource.clearSetFields();
    return true;
}

bool JSONClient::deleteSharedResource(const Quarn::SharedResourceData& resource)
{
    Util::JSONClientLastError lastError(this);
    // Uses the plain delete rather than doDeleteChecked, so the answer reflects the request as a
    // whole and no per-item errors are examined here.
    return doDelete(QStringLiteral("/shared_resources/%1").arg(resource.id()), &lastError);
}

} // namespace Metadata
