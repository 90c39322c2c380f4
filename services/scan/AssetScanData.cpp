/*
 * Converts an asset scan request to and from a JSON map and streams it through QDataStream in that
 * same form. Reading checks that a media space and at least one file path are present and fills in
 * defaults for missing switches. Both stream operators rely on the map conversion, so a new field
 * has to be added to toJSON and fromJSON together or it is lost on the way.
 */
#include "services/scan/AssetScanData.h"

#include "core/util/Uuid.h"
#include "records/base/SystemData.h"
#include "records/stream/JsonStream.h"

#include <QtCore/QDataStream>

namespace {

// The lambda runs while static objects are initialised, so the type is registered without any call
// from elsewhere. Registering the stream operators lets a QVariant that holds a request be saved
// and loaded.
[[maybe_unused]] const int assetScanDataType = [] {
    const int type = qRegisterMetaType<AssetScanData>("AssetScanData");
    qRegisterMetaTypeStreamOperators<AssetScanData>("AssetScanData");
    return type;
}();

} // namespace

QVariantMap AssetScanData::toJSON() const
{
    QVariantMap map;
    map.insert(QStringLiteral("mediaspace"), mediaSpace);
    // User, password, scan id and upload time are written only when they hold something, so the
    // reader can tell an absent value by its missing key.
    if (!user.isEmpty())
        map.insert(QStringLiteral("user"), user);
    if (!password.isEmpty())
        map.insert(QStringLiteral("password"), password);
    map.insert(QStringLiteral("files"), files);
    map.insert(QStringLiteral("createproxy"), createProxy);
    map.insert(QStringLiteral("create_editing_proxy"), createEditingProxy);
    map.insert(QStringLiteral("fullscan"), fullScan);
    map.insert(QStringLiteral("update_pmr"), updatePmr);
    map.insert(QStringLiteral("metadata"), metadata.toJSON());
    if (!scanID.isNull())
        map.insert(QStringLiteral("scan_id"), uuidToString(scanID));
    if (uploadTime.isValid())
        map.insert(QStringLiteral("upload_time"), Quarn::SystemData::dateTimeToJSON(uploadTime));
    return map;
}

// On false, reason says what was missing, but the object may be partly overwritten: a request
// without files has already replaced the media space, the user and the switches.
bool AssetScanData::fromJSON(const QVariant& value, QString& reason)
{
    const QVariantMap map = value.toMap();
    if (!map.contains(QStringLiteral("mediaspace"))) {
        reason = QStringLiteral("'mediaspace' was not specified");
        return false;
    }
    mediaSpace = map.value(QStringLiteral("mediaspace")).toString();
    if (mediaSpace.isEmpty()) {
        reason = QStringLiteral("'mediaspace' was empty");
        return false;
    }
    user = map.value(QStringLiteral("user")).toString();
    password = map.value(QStringLiteral("password")).toString();
    // Missing keys do not all mean false: createproxy and fullscan default to true, the other two
    // switches to false.
    createProxy = map.value(QStringLiteral("createproxy"), true).toBool();
    createEditingProxy = map.value(QStringLiteral("create_editing_proxy"), false).toBool();
    fullScan = map.value(QStringLiteral("fullscan"), true).toBool();
    updatePmr = map.value(QStringLiteral("update_pmr"), false).toBool();
    if (!map.contains(QStringLiteral("files"))) {
        reason = QStringLiteral("files were not specified");
        return false;
    }
    files.clear();
    const QStringList paths = map.value(QStringLiteral("files")).toStringList();
    // Empty paths are dropped before the count is tested: "a.mov" and "" leave one file, while a
    // list of empty strings is refused like an empty list.
    for (const QString& path : paths) {
        if (!path.isEmpty())
            files.append(path);
    }
    if (files.isEmpty()) {
        reason = QStringLiteral("file path(s) not specified");
        return false;
    }
    if (map.contains(QStringLiteral("metadata")))
        metadata.fromJSON(map.value(QStringLiteral("metadata")));
    // Without the key the member keeps its earlier value, as metadata and upload time do. Reading
    // into a used object can therefore carry over an old scan id; start from a fresh one.
    if (map.contains(QStringLiteral("scan_id")))
        scanID = QUuid(map.value(QStringLiteral("scan_id")).toString());
    if (map.contains(QStringLiteral("upload_time")))
        uploadTime = Quarn::SystemData::dateTimeFromJSON(map.value(QStringLiteral("upload_time")).toString());
    return true;
}

QDataStream& operator<<(QDataStream& stream, const AssetScanData& request)
{
    return stream << QVariant(request.toJSON());
}

QDataStream& operator>>(QDataStream& stream, AssetScanData& request)
{
    QVariant value;
    // When no value can be read from the stream, the request is left untouched.
    if (!Records::readJsonVariant(stream, value, "AssetScanData >>"))
        return stream;
    QString reason;
    request.fromJSON(value, reason);
    return stream;
}
