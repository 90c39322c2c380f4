#include "records/asset/AssetData.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/base/ResourceLocation.h"

#include <QtCore/QDebug>

namespace Quarn {

class AssetData::AssetDataPrivate : public QSharedData
{
public:
    int assetID = -1;
    int assetType = TypeNone;
    int assetTypeID = -1;
    QString comment;
    QString thumbnail;
    QImage thumbnailImage;
    QUuid uuid;
    QDateTime lastModified;
    int revision = -1;
    QString nleID;
    int version = -1;
    QDateTime versionCreationTime;
    QUuid versionCollectionUuid;
    QList<VendorData> vendorData;
    SiteData originSite;
};

AssetData::AssetData()
    : d(new AssetDataPrivate)
{}
AssetData::AssetData(const AssetData& other) = default;
AssetData& AssetData::operator=(const AssetData& other) = default;
AssetData::~AssetData() = default;

namespace AssetDataTypes {
struct Name
{
    int type;
    const char* text;
};
const Name names[] = {{AssetData::TypeNone, "unknown"},          {AssetData::TypeFile, "file"},
                      {AssetData::TypeImage, "image"},           {AssetData::TypeClip, "clip"},
                      {AssetData::TypeLogEntry, "log entry"},    {AssetData::TypeMarker, "marker"},
                      {AssetData::TypeSequence, "sequence"},     {AssetData::TypeProject, "project"},
                      {AssetData::TypeMediaSpace, "mediaspace"}, {AssetData::TypeUser, "user"}};
} // namespace AssetDataTypes

QString AssetData::typeToString(int type)
{
    for (const auto& name : AssetDataTypes::names) {
        if (name.type == type)
            return QLatin1String(name.text);
    }
    qCWarning(Records::lcAsset) << "unknown type of asset" << type;
    return QStringLiteral("unknown");
}

int AssetData::typeFromString(const QString& text)
{
    for (const auto& name : AssetDataTypes::names) {
        if (text == QLatin1String(name.text))
            return name.type;
    }
    qCWarning(Records::lcAsset) << "unknown type of asset" << Records::quoted(text);
    return TypeNone;
}

int AssetData::assetID() const
{
    return d->assetID;
}
void AssetData::setAssetID(int value)
{
    Records::assignField(d, &AssetDataPrivate::assetID, value);
}
int AssetData::assetType() const
{
    return d->assetType;
}
void AssetData::setAssetType(int type)
{
    if (d.constData()->assetType == type)
        return;
    d->assetType = type;
    d->assetTypeID = -1;
    markFieldSet(FieldAssetType);
}
int AssetData::assetTypeID() const
{
    return d->assetTypeID;
}

void AssetData::setAsFile(int fileID)
{
    d->assetType = TypeFile;
    d->assetTypeID = fileID;
}
void AssetData::setAsImage(int imageID)
{
    d->assetType = TypeImage;
    d->assetTypeID = imageID;
}
void AssetData::setAsClip(int clipID)
{
    d->assetType = TypeClip;
    d->assetTypeID = clipID;
}
void AssetData::setAsSequence(int sequenceID)
{
    d->assetType = TypeSequence;
    d->assetTypeID = sequenceID;
}

QString AssetData::comment() const
{
    return d->comment;
}
void AssetData::setComment(const QString& value)
{
    if (Records::assignField(d, &AssetDataPrivate::comment, value))
        markFieldSet(FieldComment);
}
QString AssetData::thumbnail() const
{
    return d->thumbnail;
}
void AssetData::setThumbnail(const QString& value)
{
    if (Records::assignField(d, &AssetDataPrivate::thumbnail, value))
        markFieldSet(FieldThumbnail);
}
QImage AssetData::thumbnailImage() const
{
    return d->thumbnailImage;
}
void AssetData::setThumbnailImage(const QImage& image)
{
    d->thumbnailImage = image;
    markFieldSet(FieldThumbnail);
}
QUuid AssetData::uuid() const
{
    return d->uuid;
}
void AssetData::setUuid(const QUuid& uuid)
{
    const QUuid old = d.constData()->uuid;
    if (old == uuid)
        return;
    if (!old.isNull() && !uuid.isNull())
        qCWarning(Records::lcAsset) << "AssetData::setUuid replacing non-null uuid" << old << "with" << uuid;
    d->uuid = uuid;
    markFieldSet(FieldUuid);
}
QDateTime AssetData::lastModified() const
{
    return d->lastModified;
}
void AssetData::setLastModified(const QDateTime& value)
{
    if (Records::assignField(d, &AssetDataPrivate::lastModified, value))
        markFieldSet(FieldLastModified);
}
int AssetData::revision() const
{
    return d->revision;
}
void AssetData::setRevision(int value)
{
    if (Records::assignField(d, &AssetDataPrivate::revision, value))
        markFieldSet(FieldRevision);
}
QString AssetData::nleID() const
{
    return d->nleID;
}
void AssetData::setNleID(const QString& value)
{
    if (Records::assignField(d, &AssetDataPrivate::nleID, value))
        markFieldSet(FieldNleID);
}
int AssetData::version() const
{
    return d->version;
}
void AssetData::setVersion(int value)
{
    if (Records::assignField(d, &AssetDataPrivate::version, value))
        markFieldSet(FieldVersion);
}
QDateTime AssetData::versionCreationTime() const
{
    return d->versionCreationTime;
}
void AssetData::setVersionCreationTime(const QDateTime& value)
{
    if (Records::assignField(d, &AssetDataPrivate::versionCreationTime, value))
        markFieldSet(FieldVersionCreationTime);
}
QUuid AssetData::versionCollectionUuid() const
{
    return d->versionCollectionUuid;
}
void AssetData::setVersionCollectionUuid(const QUuid& value)
{
    if (Records::assignField(d, &AssetDataPrivate::versionCollectionUuid, value))
        markFieldSet(FieldVersionCollectionUuid);
}
QList<VendorData> AssetData::vendorData() const
{
    return d->vendorData;
}
void AssetData::setVendorData(const QList<VendorData>& value)
{
    if (Records::assignField(d, &AssetDataPrivate::vendorData, value))
        markFieldSet(FieldVendorData);
}
SiteData AssetData::originSite() const
{
    return d->originSite;
}
void AssetData::setOriginSite(const SiteData& site)
{
    SiteData copy = site;
    copy.setLocal(false);
    d->originSite = copy;
}

QVariant AssetData::toJSON(int flags) const
{
    const AssetDataPrivate& p = *d;
    const bool all = !(flags & ChangesOnly);
    QVariantMap map;
    if (all || p.assetID > 0)
        map.insert(QStringLiteral("asset_id"), idToJSON(p.assetID));
    if (writesField(flags, FieldAssetType))
        map.insert(QStringLiteral("asset_type"), p.assetType);
    if (all || p.assetTypeID > 0)
        map.insert(QStringLiteral("asset_type_id"), idToJSON(p.assetTypeID));
    if (writesField(flags, FieldComment))
        map.insert(QStringLiteral("comment"), p.comment);
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    if (writesField(flags, FieldUuid))
        map.insert(QStringLiteral("uuid"), JsonWrite::uuid(p.uuid));
    if (writesField(flags, FieldLastModified))
        map.insert(QStringLiteral("last_modified"), dateTimeToJSON(p.lastModified));
    if (writesField(flags, FieldRevision))
        map.insert(QStringLiteral("revision"), idToJSON(p.revision));
    if (writesField(flags, FieldNleID))
        map.insert(QStringLiteral("nle_id"), textToJSON(p.nleID));
    if (writesField(flags, FieldVersion))
        map.insert(QStringLiteral("asset_version"), idToJSON(p.version));
    if (writesField(flags, FieldVersionCreationTime))
        map.insert(QStringLiteral("version_creation_time"), dateTimeToJSON(p.versionCreationTime));
    if (writesField(flags, FieldVersionCollectionUuid))
        map.insert(QStringLiteral("version_collection_uuid"), JsonWrite::uuid(p.versionCollectionUuid));
    if (writesField(flags, FieldVendorData))
        map.insert(QStringLiteral("vendor_data"), VendorData::listToJSON(p.vendorData));
    if (all && (p.originSite.id() > 0 || !p.originSite.uuid().isNull()))
        map.insert(QStringLiteral("origin_site"), p.originSite.toJSON(0));
    return customToJSON(map, flags);
}

bool AssetData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "AssetData"))
        return false;
    AssetDataPrivate& p = *d;
    JsonRead::read(map, QStringLiteral("asset_id"), p.assetID, "AssetData");
    const auto type = map.constFind(QStringLiteral("asset_type"));
    if (type != map.constEnd()) {
        // Numbers are the stored form; the type's text is accepted too.
        int number = TypeNone;
        const bool isText = type->userType() == QMetaType::QString && !type->toString().isEmpty()
            && !type->toString().at(0).isDigit();
        if (isText) {
            p.assetType = typeFromString(type->toString());
            markFieldSet(FieldAssetType);
        } else if (JsonRead::read(map, QStringLiteral("asset_type"), number, "AssetData")) {
            p.assetType = qMax(number, int(TypeNone));
            markFieldSet(FieldAssetType);
        }
    }
    JsonRead::read(map, QStringLiteral("asset_type_id"), p.assetTypeID, "AssetData");
    if (JsonRead::read(map, QStringLiteral("comment"), p.comment, "AssetData"))
        markFieldSet(FieldComment);
    if (JsonRead::read(map, QStringLiteral("thumbnail"), p.thumbnail, "AssetData"))
        markFieldSet(FieldThumbnail);
    if (JsonRead::read(map, QStringLiteral("uuid"), p.uuid, "AssetData"))
        markFieldSet(FieldUuid);
    if (JsonRead::read(map, QStringLiteral("last_modified"), p.lastModified, "AssetData"))
        markFieldSet(FieldLastModified);
    if (JsonRead::read(map, QStringLiteral("revision"), p.revision, "AssetData"))
        markFieldSet(FieldRevision);
    if (JsonRead::read(map, QStringLiteral("nle_id"), p.nleID, "AssetData"))
        markFieldSet(FieldNleID);
    if (JsonRead::read(map, QStringLiteral("asset_version"), p.version, "AssetData"))
        markFieldSet(FieldVersion);
    if (JsonRead::read(map, QStringLiteral("version_creation_time"), p.versionCreationTime, "AssetData"))
        markFieldSet(FieldVersionCreationTime);
    if (JsonRead::read(map, QStringLiteral("version_collection_uuid"), p.versionCollectionUuid, "AssetData"))
        markFieldSet(FieldVersionCollectionUuid);
    const auto vendor = map.constFind(QStringLiteral("vendor_data"));
    if (vendor != map.constEnd()) {
        p.vendorData = VendorData::listFromJSON(*vendor);
        markFieldSet(FieldVendorData);
    }
    QVariantMap site;
    if (JsonRead::readMap(map, QStringLiteral("origin_site"), site, "AssetData") && !site.isEmpty()) {
        SiteData origin;
        origin.fromJSON(site);
        origin.clearSetFields();
        setOriginSite(origin);
    }
    return customFromJSON(map);
}

AssetSystemData::AssetSystemData() = default;
AssetSystemData::AssetSystemData(const AssetSystemData& other) = default;
AssetSystemData& AssetSystemData::operator=(const AssetSystemData& other) = default;
AssetSystemData::~AssetSystemData() = default;

QVariant AssetSystemData::assetToJSON(int flags) const
{
    QVariantMap map;
    addAssetToJSON(map, flags);
    return map;
}

void AssetSystemData::addAssetToJSON(QVariantMap& map, int flags) const
{
    map.insert(QStringLiteral("asset"), m_asset.toJSON(flags));
}

bool AssetSystemData::assetFromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto asset = map.constFind(QStringLiteral("asset"));
    if (asset != map.constEnd() && !asset->isNull())
        m_asset.fromJSON(*asset);
    return true;
}

} // namespace Quarn
